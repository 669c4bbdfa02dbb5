#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/cellar/Areas/AccountSettingPage.h"
#include "engine/gui/Screen.h"
#include "host/entities/EntityManager.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/OnlineJourney.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/journeys/lumiko/TouchProfile.h"

// From the account page: a pupil with two titles wears one, and the other pupil in the shared
// world sees it over the head until it is taken off; the backpack lists what the service holds
// and uses a prop; the password button asks how the password is to be proved.

namespace tovimar::test {
namespace {

class LumikoTitles : public LumikoOnlineScreens {};

TEST_P(LumikoTitles, APupilWearsATitleTheOtherSeesItAndTheBackpackAndPasswordPagesWork) {
  StartServer();
  App& ann = Pupil({.mobile = "13900002311", .nickname = "安安"});
  App& bo = Pupil({.mobile = "13900002312", .nickname = "波波"});
  const Value annId = lumiko_->Sql("SELECT id FROM users WHERE mobile = '13900002311'")[0]["id"];
  for (const int title : {1, 2}) {
    lumiko_->Sql("INSERT INTO userTitles(userId, titleId, createdAt) VALUES (?, ?, ?)",
                 {annId, title, fmt::format("2026-12-0{}", title)});
  }
  lumiko_->Sql("INSERT INTO userProps(userId, propId, num) VALUES (?, 3, 4), (?, 4, 1)",
               {annId, annId});
  ann.Command("/connectLumiko 1");
  bo.Command("/connectLumiko 1");
  PlayUntil(ann, [] { return Other("波波") != nullptr; });
  PlayUntil(bo, [] { return Other("安安") != nullptr; });
  EXPECT_FALSE(Shows(*Other("安安"), "编程新星"));

  ann.Activate();
  ann.Key("Escape");
  ann.UntilPage("EscFramePage");
  ann.Click("accountSetting");
  ann.UntilPage("AccountSettingPage");
  Shot(ann, "account-setting-entries");
  ann.Click("titles");
  ann.UntilPage("TitlePage");
  ann.Until("编程新星");
  ann.Until("不展示称号");
  Shot(ann, "titles");
  ann.Click("wear_2");
  ann.Until("当前称号：编程新星");
  Shot(ann, "titles-worn");
  PlayUntil(bo, [] { return Shows(*Other("安安"), "编程新星"); });
  bo.Activate();
  Shot(bo, "titles-seen");
  ann.Activate();
  EXPECT_EQ((*Use<host::UserRecord>().info)["title"]["title_name"], Value("编程新星"));

  ann.Click("wear_0");
  ann.Until("当前称号：未佩戴称号");
  PlayUntil(bo, [] { return !Shows(*Other("安安"), "编程新星"); });
  ann.Activate();
  EXPECT_FALSE(Shows(*Players().GetMainPlayer(), "编程新星"));
  ann.Click("title_close");
  ann.UntilClosed("TitlePage");

  // The backpack: what the service holds, and using one.
  ann.Click("props");
  ann.UntilPage("PropsInfo");
  ann.Until("补签卡");
  ann.Until("x4");
  ann.Until("课程券");
  Shot(ann, "props");
  ann.Click("use_1");
  ann.Until("使用成功");
  EXPECT_EQ(lumiko_->Sql("SELECT num FROM userProps WHERE propId = 3")[0]["num"], Value(3));
  // Dropping one: the page shows the count that the service holds then.
  ann.Click("drop_1");
  ann.Until("x2");
  EXPECT_EQ(lumiko_->Sql("SELECT num FROM userProps WHERE propId = 3")[0]["num"], Value(2));
  ann.Click("props_close");
  ann.UntilClosed("PropsInfo");

  // A password is there: the choice offers both ways of changing it.
  ann.Until("点击修改密码");
  ann.Click("setpassword");
  ann.UntilPage("PasswordMode");
  ann.Until("请选择修改密码的方式");
  Shot(ann, "password-mode");
  ann.Click("by_code");
  ann.UntilPage("PasswordSettingPage");
  ann.UntilClosed("PasswordMode");
  EXPECT_EQ(Use<lumiko::PasswordSettingPage>().mode, 1);
  ann.Click("get_code");
  ann.Until("验证码已发送至139****2311");
  ann.Type("verify_code", lumiko_.LastCode("13900002311"));
  ann.Type("password", "new-secret-1");
  ann.Type("password_confirm", "new-secret-1");
  Shot(ann, "password-by-code");
  ann.Click("update_password");
  ann.Until("设置成功");
  ann.UntilClosed("PasswordSettingPage");
  ann.UntilClosed("PasswordSettingPage");
  ann.Click("setpassword");
  ann.UntilPage("PasswordMode");
  ann.Click("by_old");
  ann.UntilClosed("PasswordMode");
  ann.UntilPage("PasswordSettingPage");
  EXPECT_EQ(Use<lumiko::PasswordSettingPage>().mode, 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoTitles, kLumikoScreens, ScreenName);

/// A pupil with two titles, the first worn, and two prop cards, in the hall: a wear whose answer is
/// lost, or that the service refuses, on either page that changes it, and a prop used whose answer
/// is lost.
class LumikoAccountPages : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& EnterWithTwoTitles() {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    lumiko_.SignUp("13900002315", "titles-2315");
    lumiko_->Sql("UPDATE users SET nickname = '戴戴'");
    lumiko_->Sql(
        "INSERT INTO userTitles(userId, titleId, isCurrent, createdAt) SELECT id, 1, 1, "
        "'2026-12-01' FROM users");
    lumiko_->Sql(
        "INSERT INTO userTitles(userId, titleId, isCurrent, createdAt) SELECT id, 2, 0, "
        "'2026-12-02' FROM users");
    lumiko_->Sql("INSERT INTO userProps(userId, propId, num) SELECT id, 3, 2 FROM users");
    PublishHall(lumiko_);
    EnterHallWithPassword(app, "13900002315", "titles-2315");
    CloseServerNotice(app);
    return app;
  }

  Value Worn() {
    return lumiko_->Sql(
        "SELECT t.name FROM userTitles u JOIN titles t ON t.id = u.titleId WHERE u.isCurrent = "
        "1")[0]["name"];
  }

  static Value WornHere() { return (*Use<host::UserRecord>().info)["title"]["title_name"]; }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-account-pages-{}-{}", name, GetParam().name));
  }

  LumikoLocal lumiko_;
};

// The service took a wear whose answer was lost: once it answers again, the page, the user record
// and the head plate wear what it wears, and so does the page opened again.
TEST_P(LumikoAccountPages, AWearWhoseAnswerWasLostWearsWhatTheServiceWears) {
  App& app = EnterWithTwoTitles();
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("accountSetting");
  app.UntilPage("AccountSettingPage");
  app.Click("titles");
  app.UntilPage("TitlePage");
  app.Until("当前称号：小小建筑师");
  lumiko_->AddFault(
      {.on = {"POST", "/users/titles/exchange"}, .kind = local::Fault::Kind::LoseAnswer});
  app.Click("wear_2");
  app.Until([&] { return Worn() == Value("编程新星"); });
  app.Advance(11s);
  app.Until("当前称号：编程新星");
  EXPECT_EQ(WornHere(), Value("编程新星"));
  Shot(app, "lost");

  // Worn elsewhere since: the page opened again shows what the service wears.
  lumiko_->Sql("UPDATE userTitles SET isCurrent = (titleId = 1)");
  app.Click("title_close");
  app.UntilClosed("TitlePage");
  app.Click("titles");
  app.UntilPage("TitlePage");
  app.Until("当前称号：小小建筑师");
  EXPECT_EQ(WornHere(), Value("小小建筑师"));

  // A refusal without the service's words is told all the same.
  lumiko_->AddFault({.on = {"POST", "/users/titles/exchange"}, .status = 404, .body = "{}"});
  app.Click("wear_2");
  app.Until("更换称号失败");
  EXPECT_TRUE(app.Shows("当前称号：小小建筑师"));
}

// In the personal centre a title picked folds the list and is shown worn; a refusal says so and
// leaves it; one whose answer was lost is shown once the service answers again.
TEST_P(LumikoAccountPages, ATitlePickedInTheCentreIsShownAsTheServiceWearsIt) {
  App& app = EnterWithTwoTitles();
  // The record's title line, as the tab shows it.
  const auto shownTitle = [&] {
    app.Activate();
    const auto window = host::FindPage("NewUserInfo");
    const auto tab = window ? window->GetSubPage("tab") : nullptr;
    return tab ? tab->GetValue("title_name").TextOr() : std::string();
  };
  app.Click("ClickAvatar");
  app.UntilPage("NewUserInfo");
  app.Until([&] { return shownTitle() == "小小建筑师"; });
  app.Click("change_title");
  app.Until([&] { return app.GetDriver().Find("title_2").has_value(); });
  Shot(app, "centre-list");
  // The list lies beside the button that folds it again.
  app.Click("change_title");
  app.Until([&] { return !app.GetDriver().Find("title_2").has_value(); });
  EXPECT_EQ(Worn(), Value("小小建筑师"));

  app.Click("change_title");
  app.Click("title_2");
  app.Until([&] { return shownTitle() == "编程新星"; });
  EXPECT_FALSE(app.GetDriver().Find("title_1").has_value()) << "the list stays unfolded";
  EXPECT_EQ(Worn(), Value("编程新星"));
  Shot(app, "centre-worn");

  lumiko_->AddFault({.on = {"POST", "/users/titles/exchange"},
                     .status = 404,
                     .body = R"({"code": 6, "message": "称号不存在"})"});
  app.Click("change_title");
  app.Click("title_1");
  app.Until("称号不存在");
  EXPECT_EQ(shownTitle(), "编程新星");
  Shot(app, "centre-refused");

  lumiko_->AddFault(
      {.on = {"POST", "/users/titles/exchange"}, .kind = local::Fault::Kind::LoseAnswer});
  app.Click("change_title");
  app.Click("title_1");
  app.Until([&] { return Worn() == Value("小小建筑师"); });
  // The clock runs on until the wear is asked after again: a loaded machine gives up on the lost
  // answer late.
  app.Until([&] {
    app.Advance(1s);
    return shownTitle() == "小小建筑师";
  });
  EXPECT_EQ(WornHere(), Value("小小建筑师"));
}

// A card used whose answer was lost, and whose counts did not come after it: the service used it,
// and once it answers again the page shows the count that it holds.
TEST_P(LumikoAccountPages, APropUsedWhoseAnswerWasLostShowsTheCountThatTheServiceHolds) {
  App& app = EnterWithTwoTitles();
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("accountSetting");
  app.UntilPage("AccountSettingPage");
  app.Click("props");
  app.UntilPage("PropsInfo");
  app.Until("x2");
  lumiko_->AddFault({.on = {"PUT", "/user-props/use"}, .kind = local::Fault::Kind::LoseAnswer});
  lumiko_->AddFault({.on = {"GET", "/user-props/backpack"}, .kind = local::Fault::Kind::Drop});
  app.Click("use_1");
  app.Until([&] {
    return lumiko_->Sql("SELECT num FROM userProps")[0]["num"] == Value(1) &&
           lumiko_->Requests({"GET", "/user-props/backpack"}).size() >= 2;
  });
  app.Advance(1s);
  EXPECT_TRUE(app.Shows("x2"));
  app.Advance(10s);
  app.Until("x1");
  Shot(app, "props-lost");
}

// The backpack opens once for two presses before the service answers, and an answer that comes
// after another account signed in opens nothing over the next child's hall.
TEST_P(LumikoAccountPages, TheBackpackOpensOnceAndOnlyForTheChildWhoAskedForIt) {
  App& app = EnterWithTwoTitles();
  lumiko_.SignUp("13900002316", "titles-2316");
  lumiko_->Sql("UPDATE users SET nickname = '贝贝' WHERE mobile = '13900002316'");
  const local::RequestFilter backpack{"GET", "/user-props/backpack"};
  const auto backpacks = [] {
    return std::ranges::count_if(Use<host::PageManager>().Pages(), [](const auto& page) {
      return page && page->IsOpen() && page->Name() == "PropsInfo";
    });
  };
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("accountSetting");
  app.UntilPage("AccountSettingPage");
  lumiko_->AddFault({.on = backpack, .kind = local::Fault::Kind::Hold, .times = 2});
  app.Click("props");
  app.Until([&] { return lumiko_->Requests(backpack).size() == 1; });
  app.Click("props");
  app.Advance(1s);
  lumiko_->ReleaseHeld();
  app.UntilPage("PropsInfo");
  app.Until("x2");
  app.Advance(2s);
  EXPECT_EQ(backpacks(), 1);
  Shot(app, "backpack-once");
  app.Click("props_close");
  app.Until([&] { return backpacks() == 0; });

  lumiko_->ClearFaults();
  lumiko_->AddFault({.on = backpack, .kind = local::Fault::Kind::Hold});
  lumiko_->ClearRequests();
  app.Click("props");
  app.Until([&] { return lumiko_->Requests(backpack).size() == 1; });
  ChangeAccountTo(app, "13900002316", "titles-2316");
  CloseServerNotice(app);
  lumiko_->ReleaseHeld();
  lumiko_->ClearFaults();
  for (int second = 0; second < 3; ++second) app.Advance(1s);
  EXPECT_EQ(backpacks(), 0) << "her backpack over his hall";
  EXPECT_FALSE(app.Shows("x2"));
  Shot(app, "backpack-after-a-change-of-account");
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoAccountPages, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test

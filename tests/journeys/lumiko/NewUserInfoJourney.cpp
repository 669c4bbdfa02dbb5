#include <algorithm>

#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/NewPersonalData/Pet/Pet.h"
#include "Mod/Lumiko/cellar/GUI/NewUserInfo.h"
#include "Mod/Lumiko/pet/LumikoPet.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/entities/EntityManager.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/OnlineJourney.h"
#include "tests/journeys/lumiko/SignedIn.h"

// From the HUD's avatar: a pupil opens the personal centre, wears a title, unlocks a pet and makes
// it follow; the other pupil in the shared world sees the plate and the pet, and opens the first
// one's card. After a restart the pet is back beside its owner, until it no longer follows.

namespace tovimar::test {
namespace {

class LumikoNewUserInfo : public LumikoOnlineScreens {
 protected:
  /// As the sign-in page does, keeping what this machine remembers.
  void SignInAgain(App& app, const std::string& mobile) {
    app.Activate();
    ASSERT_TRUE(LogIn(app, mobile, "secret-" + mobile));
    ruz::GeneralGameClient::GetOptions().Set("worldKey", "hall1");
  }
};

TEST_P(LumikoNewUserInfo, APupilWearsATitleAndMakesAPetFollowWhichTheOtherSeesAndARestartKeeps) {
  StartServer();
  App& ann = Pupil({.mobile = "13900002411", .nickname = "安安"});
  App& bo = Pupil({.mobile = "13900002412", .nickname = "波波"});
  const Value annId = lumiko_->Sql("SELECT id FROM users WHERE mobile = '13900002411'")[0]["id"];
  for (const int title : {1, 2}) {
    lumiko_->Sql("INSERT INTO userTitles(userId, titleId, createdAt) VALUES (?, ?, ?)",
                 {annId, title, fmt::format("2026-12-0{}", title)});
  }
  lumiko_->Sql("INSERT INTO userLevels(userId, levelType, exp) VALUES (?, 2, 75), (?, 10, 20)",
               {annId, annId});
  ann.Command("/connectLumiko 1");
  bo.Command("/connectLumiko 1");
  PlayUntil(ann, [] { return Other("波波") != nullptr; });
  PlayUntil(bo, [] { return Other("安安") != nullptr; });

  // The own centre, from the avatar block of the HUD.
  ann.Activate();
  ann.Click("ClickAvatar");
  ann.UntilPage("NewUserInfo");
  ann.Until("个人中心");
  ann.Until("安安");
  ann.Until("学龄");
  Shot(ann, "personal-centre");
  ann.Click("setting");
  ann.UntilPage("UserSetting");
  ann.Until("修改昵称");
  Shot(ann, "personal-centre-setting");
  ann.Click("setting_close");
  ann.UntilClosed("UserSetting");

  ann.Click("change_title");
  ann.Until("编程新星");
  Shot(ann, "personal-centre-titles");
  ann.Click("title_2");
  PlayUntil(bo, [] { return Shows(*Other("安安"), "编程新星"); });
  ann.Activate();
  ann.Until([] { return Use<lumiko::NewUserInfo>().currentTitle["id"] == Value(2); });

  ann.Click("inner_charater_attr");
  ann.Until("思维");
  ann.Advance(500ms);
  Shot(ann, "personal-centre-levels");

  // The dress-up tab is the skins page in the centre.
  ann.Click("tab_DressUp");
  ann.Until("宇航员");
  ann.Until("已穿戴");
  ann.Advance(1s);
  Shot(ann, "personal-centre-dressup");

  // The pets: the first one is free for a registered pupil, and then it follows.
  ann.Click("tab_Pet");
  ann.Until("去解锁");
  ann.Advance(1s);
  Shot(ann, "personal-centre-pets");
  ann.Click("select_310012");
  ann.Until("※花费800澜苔币解锁");
  ann.Until("800");
  ann.Advance(1s);
  Shot(ann, "personal-centre-pet-price");
  ann.Click("select_303006");
  ann.Until("※注册正式账号即可免费领取");
  ann.Click("pet_unlock");
  ann.Until("解锁成功");
  ann.Click("pet_follow");
  ann.Until("跟随成功");
  EXPECT_EQ(Use<host::LocalData>().LoadLocalData("PetId"), Value(lumiko::Pet::kFirstPet));
  ann.Until("跟随中");
  Shot(ann, "personal-centre-following");
  ann.Click("close_center");
  ann.UntilClosed("NewUserInfo");
  PlayUntil(ann, [] { return Use<lumiko::LumikoPet::MainPet>().pet != nullptr; });
  // A pet that joins lands on its owner; a step aside leaves it standing there.
  PlayFrames(30);
  ann.Activate();
  host::EntityPlayer& owner = *Use<host::EntityManager>().GetPlayer();
  owner.SetPosition(owner.GetPosition() + math::Vec3{0, 0, -1.2});

  // The other pupil sees the plate and the pet, and opens the card of the pupil. The camera looks
  // back at the player, so the two stand side by side.
  PlayUntil(bo, [] { return Other("安安") && Other("安安")->GetPet(); });
  bo.Activate();
  EXPECT_EQ(Other("安安")->GetPet()->GetMainAssetPath(), "character/v5/02animals/Panda/Panda.x");
  EXPECT_TRUE(Shows(*Other("安安"), "编程新星"));
  host::EntityPlayer& me = *Use<host::EntityManager>().GetPlayer();
  me.SetPosition(Other("安安")->GetPosition() + math::Vec3{0, 0, 2.5});
  me.SetFacing(3.14159);
  PlayFrames(60);
  bo.Activate();
  Shot(bo, "personal-centre-seen");
  host::ApplyFilters("NewUserInfo.ShowPage", {"Profile", true, annId});
  bo.UntilPage("NewUserInfo");
  bo.Until("个人名片");
  bo.Until("安安");
  bo.Until("编程新星");
  EXPECT_FALSE(bo.Shows("更换称号"));
  EXPECT_FALSE(bo.Shows("财富"));
  Shot(bo, "personal-card");
  bo.Click("close_center");
  bo.UntilClosed("NewUserInfo");

  // The pet is back after a restart.
  ann.Restart();
  SignInAgain(ann, "13900002411");
  ann.Command("/connectLumiko 1");
  PlayUntil(ann, [] { return IsIn() && Use<lumiko::LumikoPet::MainPet>().pet != nullptr; });
  PlayUntil(bo, [] { return Other("安安") && Other("安安")->GetPet(); });

  // No longer following: the pet leaves its owner on both screens.
  ann.Activate();
  ann.Click("ClickPet");
  ann.UntilPage("NewUserInfo");
  ann.Until("跟随中");
  ann.Click("pet_cancel_follow");
  ann.Until("取消跟随成功");
  EXPECT_EQ(Use<host::LocalData>().LoadLocalData("PetId"), Value(0));
  ann.Click("close_center");
  ann.UntilClosed("NewUserInfo");
  PlayUntil(ann, [] { return Use<lumiko::LumikoPet::MainPet>().pet == nullptr; });
  PlayUntil(bo, [] { return Other("安安") && !Other("安安")->GetPet(); });
}

/// The card of another pupil who has never used the homeland shows no home of his and no words of
/// a question that could not be asked; its 参观家园 says that there is none.
TEST_P(LumikoNewUserInfo, AnotherPupilsCardWithoutAHomeShowsNone) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  for (const auto& [mobile, nickname] :
       {std::pair{"13900002417", "小访"}, std::pair{"13900002418", "无家"}}) {
    lumiko_.SignUp(mobile, "card-" + std::string(mobile));
    lumiko_->Sql("UPDATE users SET nickname = ? WHERE mobile = ?", {nickname, mobile});
  }
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002417", "card-13900002417");
  CloseServerNotice(app);
  const Value other = lumiko_->Sql("SELECT id FROM users WHERE mobile = '13900002418'")[0]["id"];
  lumiko_->ClearRequests();
  host::ApplyFilters("NewUserInfo.ShowPage", {"Profile", true, other});
  app.UntilPage("NewUserInfo");
  app.Until("无家");
  for (int second = 0; second < 2; ++second) app.Advance(1s);
  EXPECT_THAT(lumiko_->Requests({"GET", "/house-info/other"}), testing::IsEmpty());
  EXPECT_FALSE(app.Shows("参数错误：user_house_id"));
  EXPECT_FALSE(app.Shows("家园数据暂时获取不到，请稍后再试"));
  EXPECT_TRUE(app.Shows("还没有家园封面"));
  Shot(app, "personal-card-without-a-home");
  app.Click("go_house");
  app.Until("该用户暂未使用过家园区，无法访问。");
  EXPECT_TRUE(host::FindPage("NewUserInfo"));
}

/// From the hall, the own card's 参观家园: before the user has ever had a home it says so and the
/// centre stays; once the home has been used, it enters the home and the centre closes.
TEST_P(LumikoNewUserInfo, TheOwnCardVisitsTheOwnHomeOnceThereIsOne) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp("13900002413", "home-2413");
  lumiko_->Sql("UPDATE users SET nickname = '小家' WHERE mobile = '13900002413'");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002413", "home-2413");
  CloseServerNotice(app);
  const auto openOwnCard = [&] {
    app.Click("ClickAvatar");
    app.UntilPage("NewUserInfo");
    app.Until("小家");
  };

  openOwnCard();
  app.Click("go_house");
  app.Until([&] { return std::ranges::count(app.notices, "你暂未使用过家园区，无法访问。") == 1; });
  Shot(app, "personal-centre-no-home");
  EXPECT_TRUE(host::FindPage("NewUserInfo"));
  EXPECT_FALSE(Use<lumiko::SystemLumiko>().isHome);
  app.Click("close_center");
  app.UntilClosed("NewUserInfo");

  // The home is used once; back in the hall, in the same run, the card leads there.
  ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
  app.Until([] { return Use<lumiko::SystemLumiko>().isHome; });
  app.Command("/loadworld p1");
  app.Until([] { return Use<host::Game>().IsStarted() && !Use<lumiko::SystemLumiko>().isHome; });
  app.Advance(2s);
  openOwnCard();
  Shot(app, "personal-centre-own-home");
  app.Click("go_house");
  app.Until([] { return Use<lumiko::SystemLumiko>().isHome; });
  EXPECT_FALSE(host::FindPage("NewUserInfo"));
}

/// A pet bought with coins in the centre: the HUD and the centre show what the service has left.
TEST_P(LumikoNewUserInfo, APetBoughtWithCoinsLeavesTheServicesWalletOnTheHud) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp("13900002414", "pets-2414");
  lumiko_->Sql("UPDATE users SET nickname = '小蛙'");
  lumiko_->Sql("INSERT INTO wallets(userId, currencyId, amount) SELECT id, 1, 1000 FROM users");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002414", "pets-2414");
  CloseServerNotice(app);
  const auto coins = [] {
    for (const Value& row :
         Use<lumiko::Store>().Get(lumiko::keys::kUserInfo)["user_wallets"].Items()) {
      if (row["currency_id"] == Value(1)) return row["amount"].ToInteger().value_or(0);
    }
    return std::int64_t{0};
  };
  app.Until("1000");
  ASSERT_EQ(coins(), 1000);

  app.Click("ClickAvatar");
  app.UntilPage("NewUserInfo");
  app.Click("tab_Pet");
  app.Until("去解锁");
  app.Click("select_310012");
  app.Until("※花费800澜苔币解锁");
  app.Click("pet_unlock");
  app.Until("解锁成功");
  app.Until([] { return Use<lumiko::Pet>().active_item["is_owned"] == Value(1); });
  EXPECT_EQ(lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = 1")[0]["amount"],
            Value(200));
  app.Until([&] { return coins() == 200; });
  // The centre's own figure, on its first tab.
  app.Click("tab_Profile");
  app.Until("币 200");
  Shot(app, "personal-centre-pet-bought");
  app.Click("close_center");
  app.UntilClosed("NewUserInfo");
  app.Until("200");
  EXPECT_FALSE(app.Shows("1000")) << "the HUD's money bar shows what is left";
  Shot(app, "hud-after-pet");
}

// The own card shows the wallet that a paid rename through the centre's settings left, as the HUD
// does: at once, and after a rename whose answer was lost once the service has said what it holds.
TEST_P(LumikoNewUserInfo, TheCardShowsTheWalletThatAPaidRenameLeft) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp("13900002419", "secret-13900002419");
  lumiko_->Sql("UPDATE users SET nickname = '安安', renamed = 1 WHERE mobile = '13900002419'");
  lumiko_->Sql(
      "INSERT INTO wallets(userId, currencyId, amount) SELECT id, 1, 11000 FROM users WHERE "
      "mobile = '13900002419'");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002419", "secret-13900002419");
  CloseServerNotice(app);
  app.Click("ClickAvatar");
  app.UntilPage("NewUserInfo");
  app.Until("币 11000");
  app.Click("setting");
  app.UntilPage("UserSetting");
  app.Click("edit_name");
  app.UntilPage("EditName");
  app.Type("new_nickname", "安安二");
  app.Click("editname_ok");
  app.Until("每次更改都需要花费5000澜苔币");
  app.Click("confirm");
  app.Until("设置新昵称成功");
  app.UntilClosed("EditName");
  app.Click("setting_close");
  app.UntilClosed("UserSetting");
  app.Until("币 6000");
  Shot(app, "newer-centre-after-rename");

  app.Click("setting");
  app.UntilPage("UserSetting");
  app.Click("edit_name");
  app.UntilPage("EditName");
  app.Type("new_nickname", "安安三");
  lumiko_->AddFault({.on = {"PUT", "/users/profile"}, .kind = local::Fault::Kind::LoseAnswer});
  app.Click("editname_ok");
  app.Until("每次更改都需要花费5000澜苔币");
  app.Click("confirm");
  app.Until([&] {
    return lumiko_->Sql("SELECT amount FROM wallets WHERE currencyId = 1")[0]["amount"] ==
           Value(1000);
  });
  app.Click("editname_close");
  app.UntilClosed("EditName");
  app.Click("setting_close");
  app.UntilClosed("UserSetting");
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("币 1000");
  });
}

// The rename dialog over the settings dims what lies below it once, and its question dims it once
// more, as any dialog over a dialog does: the empty page under the dialog only takes the presses
// beside it, so the settings beneath answer none.
TEST_P(LumikoNewUserInfo, TheRenameDialogAndItsQuestionEachDimTheScreenOnce) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp("13900002421", "secret-13900002421");
  lumiko_->Sql("UPDATE users SET nickname = '安安' WHERE mobile = '13900002421'");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002421", "secret-13900002421");
  CloseServerNotice(app);
  app.Click("ClickAvatar");
  app.UntilPage("NewUserInfo");
  app.Click("setting");
  app.UntilPage("UserSetting");
  const auto beside = app.GetDriver().Find("setting_close");
  ASSERT_TRUE(beside);
  app.Click("edit_name");
  app.UntilPage("EditName");
  app.Until("首次改名免费");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  Shot(app, "rename-dialog");
  Use<gui::Screen>().Click(beside->rect.Center());
  app.Advance(500ms);
  EXPECT_TRUE(host::FindPage("UserSetting"));
  EXPECT_TRUE(host::FindPage("EditName"));

  app.Type("new_nickname", "安安二");
  app.Click("editname_ok");
  app.Until("第一次命名免费");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  Shot(app, "rename-question");
  app.Click("confirm");
  app.Until("设置新昵称成功");
  app.UntilClosed("EditName");
  EXPECT_FALSE(host::FindPage("EditNameEmptyPage"));
}

/// The titles, opened once while the service answers and again while it is away: the centre does
/// not show the list it had before the line that says the titles did not come, and brings the list
/// back once the service answers.
TEST_P(LumikoNewUserInfo, TitlesThatDidNotComeShowNoListFromBeforeAndComeBackWithTheService) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_.SignUp("13900002415", "titles-2415");
  lumiko_->Sql("UPDATE users SET nickname = '小称'");
  lumiko_->Sql(
      "INSERT INTO userTitles(userId, titleId, isCurrent, createdAt) SELECT id, 2, 1, '2026-12-01' "
      "FROM users");
  PublishHall(lumiko_);
  EnterHallWithPassword(app, "13900002415", "titles-2415");
  CloseServerNotice(app);
  const auto openTitles = [&] {
    app.Click("ClickAvatar");
    app.UntilPage("NewUserInfo");
    app.Until("小称");
    app.Click("change_title");
  };
  openTitles();
  app.Until([&] { return app.GetDriver().Find("title_2").has_value(); });
  app.Click("close_center");
  app.UntilClosed("NewUserInfo");

  lumiko_->AddFault({.on = {"GET", "/users/titles"},
                     .kind = local::Fault::Kind::Drop,
                     .times = local::Fault::kAlways});
  openTitles();
  app.Until("称号暂时获取不到，请稍后再试");
  for (const char* held : {"title_0", "title_2"}) {
    EXPECT_FALSE(app.GetDriver().Find(held)) << held << " beside the line that says none came";
  }
  Shot(app, "personal-centre-titles-missing");

  lumiko_->ClearFaults();
  app.Until([&] {
    app.Advance(1s);
    return !app.Shows("称号暂时获取不到，请稍后再试");
  });
  app.Until([&] { return app.GetDriver().Find("title_2").has_value(); });
  EXPECT_TRUE(app.GetDriver().Find("title_0"));
  Shot(app, "personal-centre-titles-back");
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoNewUserInfo, kLumikoScreens, ScreenName);

}  // namespace
}  // namespace tovimar::test

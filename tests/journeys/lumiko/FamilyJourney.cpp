#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/GUI/Guild/SchoolGroup.h"
#include "Mod/Lumiko/chat/newchat/NewLumikoChatChannel.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Runtime.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/entities/EntityManager.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/OnlineJourney.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"

// A family over the real service and multiplayer server: one pupil registers it and pays, the
// other finds and joins it; each sees the other's family line over the head, and they chat in the
// family channel; the creator cannot leave, and removes the other.

namespace tovimar::test {
namespace {

/// On the school's registration, the first province, city, area and school of each chooser.
void ChooseTheFirstOfEachPlace(App& app) {
  for (const char* pick :
       {"register_province", "register_city", "register_area", "register_school"}) {
    app.Click(pick);
    app.UntilPage("SelectLocation");
    app.Click("choose_1");
    app.UntilClosed("SelectLocation");
  }
}

using lumiko::NewLumikoChatChannel;

class LumikoFamily : public LumikoOnlineJourney, public testing::WithParamInterface<Screen> {
 protected:
  App& Pupil(const Person& person) {
    App& app = StartPerson();
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    if (players_.size() == 1) PublishWorld(app, 1);
    SignIn(app, person);
    // The service lets accounts chat from level 3 on.
    lumiko_->Sql("UPDATE users SET level = 3 WHERE mobile = ?", {person.mobile});
    lumiko_->Sql(
        "INSERT INTO wallets(userId, currencyId, amount) SELECT id, 2, 600 FROM users "
        "WHERE mobile = ?",
        {person.mobile});
    // The vouchers came after the sign-in: the client's wallet knows nothing of them yet.
    ruz::GeneralGameClient::GetOptions().Set("worldKey", "hall1");
    Use<NewLumikoChatChannel>().ConnectAfterSignIn();
    return app;
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  }

  static std::int64_t Vouchers() {
    for (const Value& row :
         Use<lumiko::Store>().Get(lumiko::keys::kUserInfo)["user_wallets"].Items()) {
      if (row["currency_id"] == Value(2)) return row["amount"].ToInteger().value_or(0);
    }
    return 0;
  }
};

TEST_P(LumikoFamily, APupilRegistersAFamilyTheOtherJoinsAndIsRemoved) {
  StartServer();
  App& ann = Pupil({.mobile = "13900002211", .nickname = "安安"});
  App& bo = Pupil({.mobile = "13900002212", .nickname = "波波"});
  ann.Command("/connectLumiko 1");
  bo.Command("/connectLumiko 1");
  PlayUntil(ann, [] { return Other("波波") != nullptr; });
  PlayUntil(bo, [] { return Other("安安") != nullptr; });

  // The HUD's friend button, and from the friend window the family.
  ann.Activate();
  ann.Click("ClickFriend");
  ann.UntilPage("NewFriendView");
  ann.Click("show_guild");
  ann.UntilPage("Guild");
  EXPECT_FALSE(host::FindPage("NewFriendView"));
  ann.Until("你还没有加入家族，快去找找吧！");
  Shot(ann, "family-none");
  ann.Click("show_register");
  ann.UntilPage("GuildRegister");
  ann.Click("register_submit");
  ann.Until("家族名称不能为空");
  ann.Type("register_name", "星星家族");
  Shot(ann, "family-register");
  EXPECT_THAT(ann.LayoutFaults(), testing::IsEmpty());
  ann.Click("register_submit");
  ann.UntilPage("AlertWindow");
  ann.Click("confirm");
  ann.Until("家族创建成功！");
  ann.Until("星星家族");
  EXPECT_EQ(Vouchers(), 100);
  Shot(ann, "family-home");
  EXPECT_THAT(ann.LayoutFaults(), testing::IsEmpty());
  PlayUntil(bo, [] { return Texts(*Other("安安")).back() == "<星星家族·首领>"; });

  bo.Activate();
  bo.Click("ClickFriend");
  bo.UntilPage("NewFriendView");
  bo.Click("show_guild");
  bo.UntilPage("Guild");
  bo.Click("show_join");
  bo.UntilPage("JoinGuild");
  bo.Type("search_content", "星星");
  bo.Click("group_search");
  bo.Until("星星家族");
  bo.Advance(200ms);
  Shot(bo, "family-join");
  EXPECT_THAT(bo.LayoutFaults(), testing::IsEmpty());
  const Value family = lumiko_->Sql("SELECT id FROM schools")[0]["id"];
  bo.Click(fmt::format("join_{}", family.TextOr()));
  bo.Until("恭喜您！成功加入星星家族！");
  bo.Until("星星家族");
  PlayUntil(ann, [] { return Texts(*Other("波波")).back() == "<星星家族·成员>"; });
  bo.Activate();
  EXPECT_EQ(Texts(*Players().GetMainPlayer()).back(), "<星星家族·成员>");

  // The family channel carries the family's id as the team.
  PlayUntil(bo, [&] {
    return std::ranges::count_if(lumiko_->ChatFrames(), [&](const Value& frame) {
             return frame["cmd"] == Value("info") && frame["data"]["teamId"] == family.ToString();
           }) == 2;
  });
  EXPECT_TRUE(Use<NewLumikoChatChannel>().SendGuildByMsg(Value("家族的朋友们好")));
  ann.Activate();
  PlayUntil(ann, [] { return !Use<NewLumikoChatChannel>().GetChannelChatData(4).empty(); });

  ann.Activate();
  ann.Click("exit_group");
  ann.UntilPage("GroupPopupBox");
  ann.Click("box_confirm");
  ann.Until("创建者不能退出");
  ann.Click("group_tab_2");
  ann.Until("波波");
  Shot(ann, "family-members");
  ann.Click(fmt::format("member_menu_{}", *Use<host::UserRecord>().id + 1));
  ann.UntilPage("GuildMemberPop");
  Shot(ann, "family-member");
  ann.Click("member_kick");
  ann.Until("踢出成员成功！");
  ann.Until([&] { return lumiko_->Sql("SELECT * FROM schoolMembers").size() == 1; });
  ann.Click("group_tab_3");
  ann.Until("被移出了家族");
  Shot(ann, "family-trends");
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoFamily, kLumikoScreens, ScreenName);

/// One pupil and the school pages, without a shared world.
class LumikoSchoolyard : public Journey, public testing::WithParamInterface<Screen> {
 protected:
  LumikoLocal lumiko_;
};

TEST_P(LumikoSchoolyard, APupilFindsASchoolByItsDistrictAndJoinsIt) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_->Sql(
      "INSERT INTO schools(name, category, provinceCode, cityCode, districtCode, level, createdAt) "
      "VALUES ('东城实验小学', 1, 110000, 110100, 110101, 3, 'now'), "
      "('西城第一中学', 2, 110000, 110100, 110102, 2, 'now')");
  SignInBySession(app, lumiko_, "13900002221", "school-22", "小明");
  const auto shot = [&](std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().size));
  };

  host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
  app.UntilPage("Schoolyard");
  app.Until("你还没有加入学校，快去找找吧！");
  app.Click("show_join");
  app.UntilPage("JoinSchoolyard");
  // The tree is fetched when a chooser needs it, and kept on the machine.
  app.Click("pick_province");
  app.UntilPage("SelectLocation");
  app.Until("广东省");
  shot("school-select");
  app.Click("choose_1");
  app.Until("北京市");
  app.Click("pick_city");
  app.Click("choose_1");
  app.Click("pick_area");
  app.Until("东城区");
  app.Click("choose_1");
  app.Until("东城区");
  app.Click("group_search");
  app.Until("东城实验小学");
  EXPECT_FALSE(app.Shows("西城第一中学"));
  app.Advance(200ms);
  shot("school-join");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  app.Click("join_1");
  app.Until("恭喜您！成功加入东城实验小学！");
  app.Until("北京市北京市东城区");
  EXPECT_EQ(Use<host::UserRecord>().schoolName, "东城实验小学");
  EXPECT_TRUE(Use<host::LocalData>().LoadLocalData("Schoolyard.areaskey").IsList());
  shot("school-home");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());

  // Another school is submitted with every field; the service answers it later.
  app.Click("exit_group");
  app.Click("box_confirm");
  app.Until("你已退出东城实验小学！");
  // The page shows at once that the pupil has left.
  app.Until("你还没有加入学校，快去找找吧！");
  app.Click("show_register");
  app.UntilPage("SchoolyardRegister");
  app.Click("register_submit");
  app.Until("省份不能为空");
  ChooseTheFirstOfEachPlace(app);
  app.Type("register_name", "朝阳新星小学");
  shot("school-register");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  app.Click("register_submit");
  app.Until("学校信息提交成功，我们会尽快回复您！");
  EXPECT_EQ(lumiko_->Sql(
                "SELECT districtCode FROM schools WHERE name = '朝阳新星小学'")[0]["districtCode"],
            Value(110101));
}

TEST_P(LumikoSchoolyard, TheSchoolPagesShowNoFamilyAndTheFamilyPagesNoSchool) {
  App& app = PassAgeQuestion(Start(lumiko_.Settings()));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_->Sql(
      "INSERT INTO schools(name, category, creatorId, level, createdAt) "
      "VALUES ('星星家族', 0, NULL, 1, 'now'), ('东城实验小学', 1, NULL, 3, 'now')");
  SignInBySession(app, lumiko_, "13900002222", "school-22", "小红");
  struct Case {
    const char* member;  // of what the pupil is a member
    const char* opens;   // the other kind's page
    const char* page;
    const char* none;
    const char* join;     // the page's own kind, which the pupil tries to join
    const char* refused;  // what the service says to that
    const char* unfound;  // what a search for the group of the other kind finds
  };
  for (const Case& each :
       {Case{"星星家族", "Mod.Lumiko.HUD.ClickSchoolyard", "Schoolyard",
             "你还没有加入学校，快去找找吧！", "东城实验小学", "你已经加入了家族，请先退出",
             "未搜索到该学校，请输入更精确的搜索内容，或手动筛选！"},
        Case{"东城实验小学", "Mod.Lumiko.Guild.ShowPage", "Guild", "你还没有加入家族，快去找找吧！",
             "星星家族", "你已经加入了学校，请先退出",
             "未搜索到该家族，请输入更精确的搜索内容，或手动筛选！"}}) {
    SCOPED_TRACE(each.member);
    lumiko_->Sql("DELETE FROM schoolMembers");
    lumiko_->Sql(
        "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT s.id, u.id, 'now' FROM "
        "schools s, users u WHERE s.name = ? AND u.mobile = '13900002222'",
        {each.member});
    host::ApplyFilters(each.opens);
    app.UntilPage(each.page);
    app.Until(each.none);
    EXPECT_FALSE(app.Shows(each.member));
    EXPECT_FALSE(app.GetDriver().Find("exit_group").has_value()) << "nothing to leave here";
    app.Shot(fmt::format("lumiko-{}-none-{}", each.page, GetParam().size));
    // Nor does its search find the group of the other kind, and joining one of its own kind
    // while in the other is refused in words.
    app.Click("show_join");
    app.Until([] { return host::FindPage("JoinGuild") || host::FindPage("JoinSchoolyard"); });
    app.Type("search_content", each.member);
    app.Click("group_search");
    app.Until(each.unfound);
    const auto idOf = [&](const char* name) {
      return lumiko_->Sql("SELECT id FROM schools WHERE name = ?", {name})[0]["id"].ToString();
    };
    EXPECT_FALSE(app.GetDriver().Find("join_" + idOf(each.member)).has_value())
        << "a group of the other kind offered";
    app.Type("search_content", each.join);
    app.Click("group_search");
    app.Until(each.join);
    app.Advance(200ms);
    app.Click("join_" + idOf(each.join));
    app.Until(each.refused);
    app.Shot(fmt::format("lumiko-{}-refused-{}", each.page, GetParam().size));
    app.Click("join_close");
    host::FindPage(each.page)->CloseWindow();
  }
  EXPECT_EQ(lumiko_->Sql("SELECT * FROM schoolMembers").size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoSchoolyard, kLumikoScreens, ScreenName);

/// One pupil and the family page, with what other accounts do on the service meanwhile.
class LumikoFamilyRoads : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& Pupil(const char* mobile, const char* nickname) {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    SignInBySession(app, lumiko_, mobile, "family-31", nickname);
    return app;
  }

  /// A group page whose tab lists something of the group that the pupil is in.
  struct ListTab {
    const char* page;
    const char* open;  // the filter that opens it
    int category;      // of the group
    const char* tab;
    const char* path;
    std::string listed;  // what the tab lists
  };

  /// The family's members and the school's news, of a group of that name.
  static std::vector<ListTab> ListTabs(const std::string& group) {
    return {{"Guild", "Mod.Lumiko.Guild.ShowPage", 0, "group_tab_2", "/schools/members", "等级:1"},
            {"Schoolyard", "Mod.Lumiko.HUD.ClickSchoolyard", 1, "group_tab_3", "/schools/dynamics",
             "来过" + group}};
  }

  /// Makes the pupil the only member of a group of that name, of the tab's kind, whose news says
  /// that she came, and opens its page.
  void OnlyMemberOf(App& app, const char* mobile, const std::string& group, const ListTab& tab) {
    lumiko_->Sql("DELETE FROM schoolMembers");
    lumiko_->Sql("DELETE FROM schools");
    lumiko_->Sql(
        "INSERT INTO schools(name, category, creatorId, level, weekColourLevel, createdAt) "
        "SELECT ?, ?, id, 1, 1, 'now' FROM users WHERE mobile = ?",
        {group, tab.category, mobile});
    lumiko_->Sql(
        "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT id, creatorId, 'now' "
        "FROM schools");
    lumiko_->Sql(
        "INSERT INTO schoolDynamics(schoolId, userId, actionText, happenedAt) SELECT id, "
        "creatorId, ?, '2026-12-30 10:00:00' FROM schools",
        {"来过" + group});
    host::ApplyFilters(tab.open);
    app.UntilPage(tab.page);
    app.Until(group);
  }

  void Vouchers(const char* mobile, int amount) {
    lumiko_->Sql(
        "INSERT INTO wallets(userId, currencyId, amount) SELECT id, 2, ? FROM users "
        "WHERE mobile = ?",
        {amount, mobile});
  }

  void OpenFamily(App& app) {
    host::ApplyFilters("Mod.Lumiko.Guild.ShowPage");
    app.UntilPage("Guild");
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().name));
  }

  LumikoLocal lumiko_;
};

// The price is asked first; a child without vouchers is told so by the service and nothing is
// made, one with them pays once. A school that the child once submitted stands in no family's way.
TEST_P(LumikoFamilyRoads, AFamilyIsPaidForOnceTheChildSaysYes) {
  App& app = Pupil("13900002231", "小安");
  lumiko_->Sql(
      "INSERT INTO schools(name, category, level, createdAt) VALUES ('朝阳新星小学', 1, 1, 'now')");
  lumiko_->Sql(
      "INSERT INTO schoolRegistrations(userId, schoolId, createdAt) SELECT u.id, s.id, 'now' "
      "FROM users u, schools s WHERE u.mobile = '13900002231'");
  const local::RequestFilter registrations{"POST", "/schools/registration"};
  OpenFamily(app);
  app.Until("你还没有加入家族，快去找找吧！");
  app.Click("show_register");
  app.UntilPage("GuildRegister");
  // The name of a school is taken, and its school is not offered as a family to join.
  app.Type("register_name", "朝阳新星小学");
  app.Click("register_submit");
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.Until("学校已存在");
  app.Advance(1s);
  EXPECT_FALSE(host::FindPage("GroupPopupBox"));
  app.Type("register_name", "星星");
  app.Click("register_submit");
  app.UntilPage("AlertWindow");
  app.Until("是否花费500澜苔券，创建星星家族？");
  Shot(app, "family-price");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  app.Click("cancel");
  app.UntilClosed("AlertWindow");
  app.Advance(1s);
  EXPECT_EQ(lumiko_->Requests(registrations).size(), 1u) << "made without a yes";

  app.Click("register_submit");
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.Until("澜苔券不足");
  EXPECT_TRUE(lumiko_->Sql("SELECT * FROM schools WHERE category = 0").empty());
  EXPECT_TRUE(host::FindPage("GuildRegister"));

  Vouchers("13900002231", 600);
  app.Click("register_submit");
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.Until("家族创建成功！");
  app.Until([] { return Use<lumiko::Guild>().joined_schoolyard; });
  EXPECT_EQ(Wallet(2), 100);
  EXPECT_EQ(lumiko_->Requests(registrations).size(), 3u);
  EXPECT_EQ(Use<host::UserRecord>().schoolName, "星星·首领");
  host::FindPage("Guild")->CloseWindow();

  // The school submitted before the family still stands in the way of a second one.
  host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
  app.UntilPage("Schoolyard");
  app.Click("show_register");
  app.UntilPage("SchoolyardRegister");
  ChooseTheFirstOfEachPlace(app);
  app.Type("register_name", "朝阳第二小学");
  app.Click("register_submit");
  app.Until("你已经提交过学校信息，我们会尽快回复您！");
  EXPECT_EQ(lumiko_->Requests(registrations).size(), 3u);
  EXPECT_TRUE(lumiko_->Sql("SELECT * FROM schools WHERE name = '朝阳第二小学'").empty());
}

// The family made and paid for is the pupil's at the next start, which finds the service away at
// first: once it is back, the money bar shows what the service left, the family page shows the
// family, and the school page offers no school of it to leave.
TEST_P(LumikoFamilyRoads, AFamilyMadeIsThePupilsAtTheNextStartAlsoWithTheServiceLate) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  PublishHall(lumiko_);
  lumiko_.SignUp("13900002239", "family-31");
  lumiko_->Sql("UPDATE users SET nickname = '小星' WHERE mobile = '13900002239'");
  Vouchers("13900002239", 600);
  EnterHallWithPassword(app, "13900002239", "family-31");
  CloseServerNotice(app);
  OpenFamily(app);
  app.Click("show_register");
  app.UntilPage("GuildRegister");
  app.Type("register_name", "星星");
  app.Click("register_submit");
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.Until("家族创建成功！");
  app.Until([] { return Wallet(2) == 100; });

  StartAgainWithTheServiceLate(app, lumiko_, {GetParam().width, GetParam().height});
  app.Click("start_learning");
  app.Until([] { return Use<host::Game>().IsStarted(); });
  CloseServerNotice(app);
  app.Until([] { return Use<lumiko::MainUIButtons>().IsMoneyBarOpen(); });
  const auto bar = Use<lumiko::MainUIButtons>().PageOf(lumiko::MainUIButtons::Window::money_window);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->GetValue("vouchers"), Value(100));
  OpenFamily(app);
  app.Until("星星");
  EXPECT_FALSE(app.Shows("你还没有加入家族，快去找找吧！"));
  host::FindPage("Guild")->CloseWindow();
  host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
  app.UntilPage("Schoolyard");
  app.Until("你还没有加入学校，快去找找吧！");
  EXPECT_FALSE(app.Shows("退出学校"));
  EXPECT_FALSE(app.Shows("星星"));
  Shot(app, "family-next-start");
}

// A registration whose answer was lost may have made the family and taken its price: once the
// service answers, the page shows the family and the wallet what is left.
TEST_P(LumikoFamilyRoads, AFamilyMadeWhoseAnswerWasLostShowsOnceTheServiceAnswers) {
  App& app = Pupil("13900002232", "小宁");
  Vouchers("13900002232", 600);
  OpenFamily(app);
  app.Click("show_register");
  app.UntilPage("GuildRegister");
  app.Type("register_name", "月亮");
  lumiko_->AddFault(
      {.on = {"POST", "/schools/registration"}, .kind = local::Fault::Kind::LoseAnswer});
  app.Click("register_submit");
  app.UntilPage("AlertWindow");
  app.Click("confirm");
  app.Until([&] {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice)) > 0;
  });
  ASSERT_EQ(lumiko_->Sql("SELECT * FROM schools WHERE name = '月亮'").size(), 1u);
  app.Advance(30s);
  app.Until([] { return Use<lumiko::Guild>().joined_schoolyard; });
  app.UntilClosed("GuildRegister");
  app.Until("月亮");
  app.Until([] { return Wallet(2) == 100; });
  EXPECT_EQ(Use<host::UserRecord>().schoolName, "月亮·首领");
  Shot(app, "family-lost-answer");
}

// A registration sent again finds the family that it would make already there: one made by the
// press whose answer was lost, which the child retries, or on another device meanwhile. Neither
// is offered to join, nor paid twice; the page shows the family.
TEST_P(LumikoFamilyRoads, ARegistrationSentAgainFindsTheFamilyMadeMeanwhile) {
  App& app = Pupil("13900002234", "小林");
  Vouchers("13900002234", 1200);
  const auto submit = [&](const char* name) {
    app.Type("register_name", name);
    app.Click("register_submit");
    app.UntilPage("AlertWindow");
    app.Click("confirm");
  };
  struct Case {
    const char* made;     // the family that the service holds
    const char* sent;     // the name sent again
    const char* refusal;  // what the service says to it
    bool elsewhere;       // made on another device, not by the press whose answer was lost
  };
  for (const Case& each : {Case{"月亮", "月亮", "你已经创建过家族了", false},
                           Case{"太阳", "星星", "你已经加入了家族，不能再创建", true}}) {
    SCOPED_TRACE(each.made);
    lumiko_->Sql("DELETE FROM schoolMembers");
    lumiko_->Sql("DELETE FROM schools");
    OpenFamily(app);
    app.Until("你还没有加入家族，快去找找吧！");
    app.Click("show_register");
    app.UntilPage("GuildRegister");
    if (each.elsewhere) {
      lumiko_->Sql(
          "INSERT INTO schools(name, category, creatorId, level, weekColourLevel, createdAt) "
          "SELECT ?, 0, id, 1, 1, 'now' FROM users WHERE mobile = '13900002234'",
          {each.made});
      lumiko_->Sql(
          "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT s.id, s.creatorId, 'now' "
          "FROM schools s");
    } else {
      lumiko_->AddFault(
          {.on = {"POST", "/schools/registration"}, .kind = local::Fault::Kind::LoseAnswer});
      submit(each.made);
      app.Until([&] {
        return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice)) > 0;
      });
      app.UntilClosed("AlertWindow");
    }
    submit(each.sent);
    app.Until(each.refusal);
    app.UntilClosed("GuildRegister");
    app.Until([] { return Use<lumiko::Guild>().joined_schoolyard; });
    app.Until(each.made);
    app.Advance(1s);
    EXPECT_FALSE(host::FindPage("GroupPopupBox")) << "offered to join the own family";
    EXPECT_EQ(lumiko_->Sql("SELECT * FROM schools").size(), 1u);
    EXPECT_EQ(Use<host::UserRecord>().schoolName, fmt::format("{}·首领", each.made));
    Shot(app, fmt::format("family-sent-again-{}", each.elsewhere ? "elsewhere" : "lost"));
    host::FindPage("Guild")->CloseWindow();
  }
  // One family paid for: the first, whose answer was lost.
  app.Until([] { return Wallet(2) == 700; });
}

// A school joined or left whose answer was lost: once the service answers the page shows what it
// holds, and the school's name over the head follows it.
TEST_P(LumikoFamilyRoads, ASchoolJoinedOrLeftWhoseAnswerWasLostIsNamedOnceTheServiceAnswers) {
  App& app = Pupil("13900002235", "小方");
  lumiko_->Sql(
      "INSERT INTO schools(name, category, level, createdAt) VALUES ('东城实验小学', 1, 3, 'now')");
  const std::string school =
      lumiko_->Sql("SELECT id FROM schools WHERE name = '东城实验小学'")[0]["id"].ToString();
  const auto lost = [&](const char* method, const char* path) {
    lumiko_->AddFault({.on = {method, path}, .kind = local::Fault::Kind::LoseAnswer});
  };
  const auto told = [&] {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  };
  host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
  app.UntilPage("Schoolyard");
  app.Until("你还没有加入学校，快去找找吧！");
  app.Click("show_join");
  app.UntilPage("JoinSchoolyard");
  app.Type("search_content", "东城");
  app.Click("group_search");
  app.Until("东城实验小学");
  app.Advance(200ms);
  lost("POST", "/schools/join");
  app.Click("join_" + school);
  app.Until([&] { return told() > 0; });
  ASSERT_EQ(lumiko_->Sql("SELECT * FROM schoolMembers").size(), 1u);
  app.Advance(30s);
  app.UntilClosed("JoinSchoolyard");
  app.Until([] { return Use<host::UserRecord>().schoolName == "东城实验小学"; });
  EXPECT_TRUE(app.GetDriver().Find("exit_group").has_value());

  lost("DELETE", "/schools/exit");
  app.Click("exit_group");
  app.UntilPage("GroupPopupBox");
  const auto before = told();
  app.Click("box_confirm");
  app.Until([&] { return told() > before; });
  ASSERT_TRUE(lumiko_->Sql("SELECT * FROM schoolMembers").empty());
  app.Advance(30s);
  app.Until("你还没有加入学校，快去找找吧！");
  app.Until([] { return !Use<host::UserRecord>().schoolName.has_value(); });
  Shot(app, "school-left-lost-answer");

  // Joined, then left on another device while the page was closed: opened again, it shows none.
  lumiko_->Sql(
      "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT ?, id, 'now' FROM users "
      "WHERE mobile = '13900002235'",
      {Value(school)});
  host::FindPage("Schoolyard")->CloseWindow();
  host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
  app.UntilPage("Schoolyard");
  app.Until([&] { return app.GetDriver().Find("exit_group").has_value(); });
  host::FindPage("Schoolyard")->CloseWindow();
  lumiko_->Sql("DELETE FROM schoolMembers");
  host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
  app.UntilPage("Schoolyard");
  app.Until("你还没有加入学校，快去找找吧！");
  EXPECT_FALSE(app.GetDriver().Find("exit_group").has_value());
}

// What another account changed on the service since the page came: a member removed by the
// creator who presses 退出家族, and a creator who removes a member who has left. Each is told,
// and the page shows what the service holds.
TEST_P(LumikoFamilyRoads, APageFollowsWhatAnotherAccountChangedMeanwhile) {
  App& app = Pupil("13900002233", "小乐");
  lumiko_->Sql(
      "INSERT INTO users(no, nickname, createdAt) VALUES ('233001', '大熊', 'now'), "
      "('233002', '小鹿', 'now'), ('233003', '小兔', 'now')");
  const auto idOf = [&](const char* where) {
    return lumiko_->Sql(fmt::format("SELECT id FROM users WHERE {}", where))[0]["id"];
  };
  const Value self = idOf("mobile = '13900002233'");
  const Value bear = idOf("no = '233001'");
  const Value deer = idOf("no = '233002'");
  const Value rabbit = idOf("no = '233003'");
  const auto family = [&](const char* name, const Value& creator, std::vector<Value> members) {
    lumiko_->Sql(
        "INSERT INTO schools(name, category, creatorId, level, weekColourLevel, createdAt) "
        "VALUES (?, 0, ?, 1, 1, 'now')",
        {name, creator});
    for (const Value& member : members) {
      lumiko_->Sql(
          "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT id, ?, 'now' FROM schools "
          "WHERE name = ?",
          {member, name});
    }
  };

  // Removed by the creator while the page was closed: opened again, it shows no family.
  family("森林家族", bear, {bear, self});
  OpenFamily(app);
  app.Until("森林家族");
  host::FindPage("Guild")->CloseWindow();
  lumiko_->Sql("DELETE FROM schoolMembers WHERE userId = ?", {self});
  OpenFamily(app);
  app.Until("你还没有加入家族，快去找找吧！");
  EXPECT_FALSE(app.GetDriver().Find("exit_group").has_value());
  host::FindPage("Guild")->CloseWindow();

  // Removed by the creator, in his own client, while the page is open.
  lumiko_->Sql(
      "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT id, ?, 'now' FROM schools "
      "WHERE name = '森林家族'",
      {self});
  OpenFamily(app);
  app.Until("森林家族");
  lumiko_->Sql("DELETE FROM schoolMembers WHERE userId = ?", {self});
  app.Click("exit_group");
  app.UntilPage("GroupPopupBox");
  app.Click("box_confirm");
  app.Until("你已经不在这里了，可能已被移出");
  app.Until("你还没有加入家族，快去找找吧！");
  EXPECT_FALSE(app.GetDriver().Find("exit_group").has_value());
  EXPECT_EQ(Use<host::UserRecord>().schoolName, "");
  Shot(app, "family-removed-meanwhile");
  host::FindPage("Guild")->CloseWindow();

  // The creator of another family: a member removed is one fewer on the home tab, and one who
  // left in his own client meanwhile is told of.
  family("小河家族", self, {self, deer, rabbit});
  OpenFamily(app);
  app.Until("小河家族");
  EXPECT_EQ(Use<lumiko::Guild>().number_of_people, "3");
  app.Click("group_tab_2");
  app.Until("小兔");
  app.Click(fmt::format("member_menu_{}", rabbit.ToString()));
  app.UntilPage("GuildMemberPop");
  app.Click("member_kick");
  app.Until("踢出成员成功！");
  app.Click("group_tab_1");
  app.Until([] { return Use<lumiko::Guild>().number_of_people == "2"; });
  app.Click("group_tab_2");
  app.Until("小鹿");
  lumiko_->Sql("DELETE FROM schoolMembers WHERE userId = ?", {deer});
  app.Click(fmt::format("member_menu_{}", deer.ToString()));
  app.UntilPage("GuildMemberPop");
  app.Click("member_kick");
  app.Until("这位成员已经不在家族里了");
  app.Until([] { return Use<lumiko::Guild>().members_table.size() == 1; });
  app.Advance(1s);
  EXPECT_FALSE(app.Shows("小鹿"));
  Shot(app, "family-left-meanwhile");
}

// A list asked for just before the child signs out comes while no one is signed in, and is no
// one's: when she signs in again, the same tab lists her group all the same.
TEST_P(LumikoFamilyRoads, AListAskedForBeforeSigningOutComesWhenTheChildSignsInAgain) {
  constexpr char kMobile[] = "13900002236";
  App& app = Pupil(kMobile, "小雨");
  struct Case {
    const char* page;
    const char* open;  // the filter that opens it
    int category;      // of the group that she is in
    const char* tab;
    const char* path;
    const char* listed;  // what the tab lists
  };
  for (const Case& each :
       {Case{"Guild", "Mod.Lumiko.Guild.ShowPage", 0, "group_tab_2", "/schools/members", "等级:1"},
        Case{"Schoolyard", "Mod.Lumiko.HUD.ClickSchoolyard", 1, "group_tab_3", "/schools/dynamics",
             "来过彩虹"}}) {
    SCOPED_TRACE(each.page);
    lumiko_->Sql("DELETE FROM schoolMembers");
    lumiko_->Sql("DELETE FROM schools");
    lumiko_->Sql(
        "INSERT INTO schools(name, category, creatorId, level, weekColourLevel, createdAt) "
        "SELECT '彩虹', ?, id, 1, 1, 'now' FROM users WHERE mobile = ?",
        {each.category, kMobile});
    lumiko_->Sql(
        "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT id, creatorId, 'now' "
        "FROM schools");
    lumiko_->Sql(
        "INSERT INTO schoolDynamics(schoolId, userId, actionText, happenedAt) SELECT id, "
        "creatorId, '来过彩虹', '2026-12-30 10:00:00' FROM schools");
    host::ApplyFilters(each.open);
    app.UntilPage(each.page);
    app.Until("彩虹");
    const local::RequestFilter list{"GET", each.path};
    lumiko_->ClearRequests();
    lumiko_->AddFault({.on = list, .kind = local::Fault::Kind::Hold});
    app.Click(each.tab);
    app.Until([&] { return !lumiko_->Requests(list).empty(); });
    Use<lumiko::LumikoServiceSession>().Logout();
    lumiko_->ReleaseHeld();
    app.Advance(1s);

    ASSERT_TRUE(LogIn(app, kMobile, "family-31"));
    host::ApplyFilters(each.open);
    app.UntilPage(each.page);
    app.Until("彩虹");
    app.Click(each.tab);
    app.Until(each.listed);
    Shot(app, fmt::format("{}-list-after-signing-in-again", each.page));
    host::FindPage(each.page)->CloseWindow();
  }
}

// A list asked for just before the child signs out (or before her sign-in is renewed) that comes
// only once she is back and has asked for it again: the tab lists her group once, and the page
// does not go on asking for the list, answer after answer.
TEST_P(LumikoFamilyRoads, AListOfTheSignInBeforeThatComesAfterTheNextIsNotAskedForWithoutEnd) {
  constexpr char kMobile[] = "13900002238";
  App& app = Pupil(kMobile, "小岚");
  for (const ListTab& each : ListTabs("青石")) {
    SCOPED_TRACE(each.page);
    OnlyMemberOf(app, kMobile, "青石", each);
    const local::RequestFilter list{"GET", each.path};
    lumiko_->ClearRequests();
    lumiko_->AddFault({.on = list, .kind = local::Fault::Kind::Hold, .times = 2});
    app.Click(each.tab);
    app.Until([&] { return lumiko_->Requests(list).size() == 1; });
    Use<lumiko::LumikoServiceSession>().Logout();
    ASSERT_TRUE(LogIn(app, kMobile, "family-31"));
    host::ApplyFilters(each.open);
    app.UntilPage(each.page);
    app.Until("青石");
    app.Click(each.tab);
    app.Until([&] { return lumiko_->Requests(list).size() == 2; });
    // The list of the sign-in before comes first, then the one asked for since.
    lumiko_->ReleaseHeld();
    app.Until(each.listed);
    for (int step = 0; step < 20; ++step) {
      app.Advance(100ms);
      Runtime::Current().RunUntil([] { return false; }, 50ms);
    }
    EXPECT_LE(lumiko_->Requests(list).size(), 3U) << "the list is asked for again and again";
    host::FindPage(each.page)->CloseWindow();
  }
}

// Her sign-in is renewed (signed out and in again, as an old token is) while a list that she
// asked for is on its way, and the page stays open: when the list comes, after something else has
// looked at her group, the tab lists it rather than stay empty.
TEST_P(LumikoFamilyRoads, AListOnItsWayWhileTheSignInIsRenewedIsShownOnThePageStillOpen) {
  constexpr char kMobile[] = "13900002239";
  App& app = Pupil(kMobile, "小芸");
  for (const ListTab& each : ListTabs("白塔")) {
    SCOPED_TRACE(each.page);
    OnlyMemberOf(app, kMobile, "白塔", each);
    const local::RequestFilter list{"GET", each.path};
    lumiko_->ClearRequests();
    lumiko_->AddFault({.on = list, .kind = local::Fault::Kind::Hold});
    app.Click(each.tab);
    app.Until([&] { return lumiko_->Requests(list).size() == 1; });
    Use<lumiko::LumikoServiceSession>().Logout();
    ASSERT_TRUE(LogIn(app, kMobile, "family-31"));
    ASSERT_NE(host::FindPage(each.page), nullptr);
    // Her group is looked up under the new sign-in before the list comes: the HUD asks after her
    // family's id, as it does on a sign-in, and her school is looked up as its page does.
    if (each.category == 0) {
      host::ApplyFilters("Mod.Lumiko.GUI.Guild.id");
    } else {
      Use<lumiko::Schoolyard>().GetMyInfo();
    }
    lumiko_->ReleaseHeld();
    app.Until(each.listed);
    host::FindPage(each.page)->CloseWindow();
  }
}

// A slow list: she closes the page while it is on its way, opens it again and asks for the same
// tab. The list that comes is shown on the page now open, not on the one that she closed.
TEST_P(LumikoFamilyRoads, AListAskedForOnAPageClosedMeanwhileIsShownOnThePageOpenedAgain) {
  constexpr char kMobile[] = "13900002241";
  App& app = Pupil(kMobile, "小岚");
  for (const ListTab& each : ListTabs("红枫")) {
    SCOPED_TRACE(each.page);
    OnlyMemberOf(app, kMobile, "红枫", each);
    const local::RequestFilter list{"GET", each.path};
    lumiko_->ClearRequests();
    lumiko_->AddFault({.on = list, .kind = local::Fault::Kind::Hold});
    app.Click(each.tab);
    app.Until([&] { return lumiko_->Requests(list).size() == 1; });
    app.Click("group_close");
    app.Until([&] { return host::FindPage(each.page) == nullptr; });
    host::ApplyFilters(each.open);
    app.UntilPage(each.page);
    app.Until("红枫");
    app.Click(each.tab);
    lumiko_->ReleaseHeld();
    app.Until(each.listed);
    app.Shot(fmt::format("lumiko-{}-reopened-list-{}", each.page, GetParam().name));
    host::FindPage(each.page)->CloseWindow();
  }
}

// A join whose answer was lost waits for the service to look the group up. When the look-up is
// refused (the child has signed out meanwhile, and it would go under no one's name, or her
// account was deleted on another device), that refusal tells that the service is there: it is
// not asked again at once, and again, without end.
TEST_P(LumikoFamilyRoads, ALostJoinIsNotLookedUpAgainAndAgainOnceTheLookUpIsRefused) {
  constexpr char kMobile[] = "13900002237";
  App& app = Pupil(kMobile, "小溪");
  lumiko_->Sql(
      "INSERT INTO schools(name, category, level, createdAt) VALUES ('东城实验小学', 1, 3, 'now')");
  const std::string school =
      lumiko_->Sql("SELECT id FROM schools WHERE name = '东城实验小学'")[0]["id"].ToString();
  const auto lookUps = [&] { return lumiko_->Requests({"GET", "/schools/mime"}).size(); };
  struct Case {
    const char* road;
    std::function<void()> meanwhile;
  };
  const Case cases[] = {
      {"signed out", [] { Use<lumiko::LumikoServiceSession>().Logout(); }},
      {"account deleted",
       [&] {
         lumiko_->Sql("DELETE FROM tokens WHERE userId = (SELECT id FROM users WHERE mobile = ?)",
                      {kMobile});
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.road);
    if (!Use<host::UserRecord>().id) {
      ASSERT_TRUE(LogIn(app, kMobile, "family-31"));
    }
    host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
    app.UntilPage("Schoolyard");
    app.Click("show_join");
    app.UntilPage("JoinSchoolyard");
    app.Type("search_content", "东城");
    app.Click("group_search");
    app.Until("东城实验小学");
    app.Advance(200ms);
    app.notices.clear();
    lumiko_->AddFault({.on = {"POST", "/schools/join"}, .kind = local::Fault::Kind::Drop});
    app.Click("join_" + school);
    app.Until([&] {
      return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice)) > 0;
    });
    each.meanwhile();
    lumiko_->ClearRequests();
    app.Advance(31s);
    for (int step = 0; step < 20; ++step) {
      app.Advance(100ms);
      Runtime::Current().RunUntil([] { return false; }, 50ms);
    }
    EXPECT_LE(lookUps(), 2U) << "the look-up is asked again and again";
    app.Click("join_close");
    app.UntilClosed("JoinSchoolyard");
    app.Click("group_close");
    app.UntilClosed("Schoolyard");
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoFamilyRoads, kEveryProfile, ProfileName);

class LumikoSchoolyardPages : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  void Happen(int number) {
    lumiko_->Sql(
        "INSERT INTO schoolDynamics(schoolId, userId, actionText, happenedAt) "
        "SELECT 1, id, ?, '2026-12-30 09:00:00' FROM users",
        {fmt::format("完成了第{}节课", number)});
  }

  LumikoLocal lumiko_;
};

// More news of the school come page by page: news added between two pages does not list one
// twice, and a page that did not come leaves the news shown and its button.
TEST_P(LumikoSchoolyardPages, MoreNewsComeOnceEachAndAPageThatDidNotComeCanBeAskedAgain) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_->Sql(
      "INSERT INTO schools(name, category, provinceCode, cityCode, districtCode, level, createdAt) "
      "VALUES ('东城实验小学', 1, 110000, 110100, 110101, 3, 'now')");
  SignInBySession(app, lumiko_, "13900002223", "school-22", "小新");
  lumiko_->Sql(
      "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT 1, id, 'now' FROM users");
  for (int i = 1; i <= 45; ++i) Happen(i);
  auto& school = Use<lumiko::Schoolyard>();
  const auto unique = [&] {
    std::vector<std::string> texts;
    for (const Value& row : school.trends_table) texts.push_back(row["action_text"].TextOr());
    std::ranges::sort(texts);
    return std::ranges::adjacent_find(texts) == texts.end();
  };

  host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
  app.UntilPage("Schoolyard");
  app.Until("东城实验小学");
  app.Click("group_tab_3");
  app.Until("完成了第45节课");
  ASSERT_EQ(school.trends_table.size(), 20u);

  lumiko_.Stop();
  const auto told = [&] {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  };
  const auto before = told();
  app.Click("more_trends");
  app.Until([&] { return told() > before; });
  app.Advance(1s);
  EXPECT_EQ(school.trends_table.size(), 20u);
  app.Until("更多动态");
  app.Shot(fmt::format("lumiko-school-trends-away-{}", GetParam().name));

  lumiko_.Restart();
  Happen(46);
  app.Click("more_trends");
  app.Click("more_trends");
  app.Until([&] { return school.trends_table.size() >= 39; });
  app.Advance(2s);
  EXPECT_TRUE(unique()) << "news listed twice";
  EXPECT_EQ(school.trends_table.size(), 39u);
  app.Shot(fmt::format("lumiko-school-trends-more-{}", GetParam().name));
}

// A list left for the other tab and come back to while a further page is on its way: the page
// that comes is of the list left, and the list starts anew from its first page.
TEST_P(LumikoSchoolyardPages, AListComeBackToWhileAFurtherPageIsOnItsWayStartsFromTheFirst) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_->Sql(
      "INSERT INTO schools(name, category, provinceCode, cityCode, districtCode, level, createdAt) "
      "VALUES ('东城实验小学', 1, 110000, 110100, 110101, 3, 'now')");
  SignInBySession(app, lumiko_, "13900002224", "school-23", "小雪");
  for (int i = 1; i <= 45; ++i) Happen(i);
  for (int i = 1; i <= 19; ++i) {
    lumiko_->Sql("INSERT INTO users(no, nickname, createdAt) VALUES (?, ?, 'now')",
                 {fmt::format("7{:05}", i), fmt::format("同学{}", i)});
  }
  lumiko_->Sql(
      "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT 1, id, 'now' FROM users "
      "ORDER BY id");
  auto& school = Use<lumiko::Schoolyard>();
  const auto news = [&] {
    std::vector<std::string> texts;
    for (const Value& row : school.trends_table) texts.push_back(row["action_text"].TextOr());
    return texts;
  };
  const auto members = [&] {
    std::vector<std::string> names;
    for (const Value& row : school.members_table) names.push_back(row["user"]["nickname"].TextOr());
    return names;
  };
  struct Case {
    const char* tab;
    const char* other;
    const char* more;
    const char* further;
    std::function<std::vector<std::string>()> listed;
    std::size_t first;
    std::size_t both;
    std::string head;
    std::string last;
  };
  const Case cases[] = {
      {"group_tab_3", "group_tab_2", "more_trends", "/schools/dynamics?page=2", news, 20, 40,
       "完成了第45节课", "完成了第6节课"},
      {"group_tab_2", "group_tab_3", "more_members", "/schools/members?per_page=15&page=2", members,
       15, 20, "小雪", "同学19"},
  };

  host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
  app.UntilPage("Schoolyard");
  app.Until("东城实验小学");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.more);
    app.Click(c.tab);
    app.Until([&] { return c.listed().size() == c.first; });
    const local::RequestFilter further{"GET", c.further};
    lumiko_->AddFault({.on = further, .kind = local::Fault::Kind::Hold});
    app.Click(c.more);
    app.Until([&] { return lumiko_->Requests(further).size() == 1; });
    app.Click(c.other);
    app.Click(c.tab);
    lumiko_->ReleaseHeld();
    app.Until([&] { return !c.listed().empty() && c.listed().front() == c.head; });
    app.Advance(2s);
    ASSERT_EQ(c.listed().size(), c.first);
    app.Shot(fmt::format("lumiko-school-back-{}-{}", c.more, GetParam().name));

    app.Click(c.more);
    app.Until([&] { return c.listed().size() == c.both; });
    EXPECT_EQ(c.listed().back(), c.last);
  }
}

// The join page's 更多 adds the next schools found, each once; then more members of the school
// come page by page, each once, and a page that did not come leaves the members shown and the
// button.
TEST_P(LumikoSchoolyardPages, MoreMembersAndMoreSchoolsComeOnceEach) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  for (int i = 0; i <= 60; ++i) {
    lumiko_->Sql(
        "INSERT INTO schools(name, category, provinceCode, cityCode, districtCode, level, "
        "createdAt) VALUES (?, 1, 110000, 110100, 110101, 3, 'now')",
        {i == 0 ? std::string("东城实验小学") : fmt::format("东城第{}小学", i)});
  }
  SignInBySession(app, lumiko_, "13900002224", "school-22", "小新");
  for (int i = 1; i <= 19; ++i) {
    lumiko_->Sql("INSERT INTO users(no, nickname, createdAt) VALUES (?, ?, 'now')",
                 {fmt::format("9{:05}", i), fmt::format("同学{}", i)});
  }
  auto& school = Use<lumiko::Schoolyard>();
  const auto unique = [](const List& rows, const char* field) {
    std::vector<std::string> keys;
    for (const Value& row : rows) keys.push_back(row[field].ToString());
    std::ranges::sort(keys);
    return std::ranges::adjacent_find(keys) == keys.end();
  };
  const auto told = [&] {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  };

  // The join page: the type chooser, and the schools found after the first fifty.
  host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
  app.UntilPage("Schoolyard");
  app.Click("show_join");
  app.UntilPage("JoinSchoolyard");
  app.Click("pick_school");
  app.UntilPage("SelectLocation");
  app.Shot(fmt::format("lumiko-school-types-{}", GetParam().name));
  app.Click("choose_1");
  app.UntilClosed("SelectLocation");
  app.Type("search_content", "东城");
  app.Click("group_search");
  app.Until([&] { return school.search_result.size() == 50; });
  app.Until("更多");
  lumiko_.Stop();
  app.Click("more_results");
  app.Advance(2s);
  EXPECT_EQ(school.search_result.size(), 50u);
  lumiko_.Restart();
  app.Click("more_results");
  app.Click("more_results");
  app.Until([&] { return school.search_result.size() >= 61; });
  app.Advance(2s);
  EXPECT_EQ(school.search_result.size(), 61u);
  EXPECT_TRUE(unique(school.search_result, "id")) << "a school listed twice";
  app.Shot(fmt::format("lumiko-school-join-more-{}", GetParam().name));
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  app.Click("join_close");
  app.UntilClosed("JoinSchoolyard");
  app.Click("group_close");
  app.UntilClosed("Schoolyard");

  // Once in the school, its members.
  lumiko_->Sql(
      "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT 1, id, 'now' FROM users");
  host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
  app.UntilPage("Schoolyard");
  app.Until("东城实验小学");
  app.Click("group_tab_2");
  app.Until([&] { return school.members_table.size() == 15; });
  app.Until("更多成员");
  app.Shot(fmt::format("lumiko-school-members-{}", GetParam().name));

  lumiko_.Stop();
  const auto before = told();
  app.Click("more_members");
  app.Until([&] { return told() > before; });
  app.Advance(1s);
  EXPECT_EQ(school.members_table.size(), 15u);
  app.Until("更多成员");
  app.Shot(fmt::format("lumiko-school-members-away-{}", GetParam().name));
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());

  lumiko_.Restart();
  app.Click("more_members");
  app.Click("more_members");
  app.Until([&] { return school.members_table.size() >= 20; });
  app.Advance(2s);
  EXPECT_EQ(school.members_table.size(), 20u);
  EXPECT_TRUE(unique(school.members_table, "user_id")) << "a member listed twice";
  EXPECT_FALSE(app.Shows("更多成员"));
  app.Shot(fmt::format("lumiko-school-members-more-{}", GetParam().name));
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
}

// The schools found are those of the search shown: a further page of an earlier search that comes
// late is not added, 更多 goes on with the search shown whatever has been typed since, and a
// further page left empty by schools gone since keeps the schools found.
TEST_P(LumikoSchoolyardPages, TheSchoolsFoundAreThoseOfTheSearchShown) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  for (int i = 1; i <= 61; ++i) {
    lumiko_->Sql(
        "INSERT INTO schools(name, category, provinceCode, cityCode, districtCode, level, "
        "createdAt) VALUES (?, 1, 110000, 110100, 110101, 3, 'now')",
        {fmt::format("东城第{}小学", i)});
  }
  for (int i = 1; i <= 3; ++i) {
    lumiko_->Sql(
        "INSERT INTO schools(name, category, provinceCode, cityCode, districtCode, level, "
        "createdAt) VALUES (?, 1, 110000, 110100, 110102, 3, 'now')",
        {fmt::format("西城第{}小学", i)});
  }
  SignInBySession(app, lumiko_, "13900002225", "school-24", "小北");
  auto& school = Use<lumiko::Schoolyard>();
  const auto found = [&](std::string_view word) {
    return std::ranges::count_if(school.search_result, [&](const Value& row) {
      return row["name"].TextOr().find(word) != std::string::npos;
    });
  };
  host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
  app.UntilPage("Schoolyard");
  app.Click("show_join");
  app.UntilPage("JoinSchoolyard");
  const auto search = [&](std::string_view word) {
    app.Type("search_content", word);
    app.Click("group_search");
  };
  search("东城");
  app.Until([&] { return school.search_result.size() == 50; });

  // A further page on its way when another search is made.
  const local::RequestFilter searches{"GET", "/schools?per_page=50"};
  const auto asked = lumiko_->Requests(searches).size();
  lumiko_->AddFault({.on = searches, .kind = local::Fault::Kind::Hold});
  app.Click("more_results");
  app.Until([&] { return lumiko_->Requests(searches).size() == asked + 1; });
  search("西城");
  app.Until([&] { return found("西城") == 3; });
  lumiko_->ReleaseHeld();
  // The service has answered when it has the request; the answer may still be on its way here.
  app.Until([] { return net::PendingRequestCount() == 0; });
  EXPECT_EQ(found("东城"), 0) << "a school of the search left";
  EXPECT_EQ(school.search_result.size(), 3u);
  app.Shot(fmt::format("lumiko-school-search-again-{}", GetParam().name));

  // 更多 after another word was typed, and a further page that schools gone since left empty.
  search("东城");
  app.Until([&] { return school.search_result.size() == 50; });
  app.Type("search_content", "西城");
  app.Click("more_results");
  app.Until([&] { return school.search_result.size() > 50; });
  app.Advance(2s);
  EXPECT_EQ(found("东城"), 61);
  EXPECT_EQ(found("西城"), 0);
  search("东城");
  app.Until([&] { return school.search_result.size() == 50; });
  lumiko_->Sql("DELETE FROM schools WHERE id > 50 AND name LIKE '东城%'");
  const auto notices = app.notices.size();
  app.Click("more_results");
  app.Until([&] { return lumiko_->Requests(searches).size() == asked + 6; });
  app.Until([] { return net::PendingRequestCount() == 0; });
  EXPECT_EQ(school.search_result.size(), 50u) << "the schools found are still there";
  EXPECT_EQ(app.notices.size(), notices) << "no school said not to be found";
  EXPECT_FALSE(app.Shows("更多"));
  app.Shot(fmt::format("lumiko-school-search-emptied-{}", GetParam().name));
}

// A member who leaves between two pages moves those after him up by one: the first of the next
// page is listed all the same.
TEST_P(LumikoSchoolyardPages, AMemberWhoLeavesBetweenTwoPagesLeavesNoOtherUnlisted) {
  App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  lumiko_->Sql(
      "INSERT INTO schools(name, category, provinceCode, cityCode, districtCode, level, createdAt) "
      "VALUES ('东城实验小学', 1, 110000, 110100, 110101, 3, 'now')");
  SignInBySession(app, lumiko_, "13900002226", "school-25", "小南");
  for (int i = 1; i <= 19; ++i) {
    lumiko_->Sql("INSERT INTO users(no, nickname, createdAt) VALUES (?, ?, 'now')",
                 {fmt::format("8{:05}", i), fmt::format("同学{}", i)});
  }
  lumiko_->Sql(
      "INSERT INTO schoolMembers(schoolId, userId, joinedAt) SELECT 1, id, 'now' FROM users "
      "ORDER BY id");
  auto& school = Use<lumiko::Schoolyard>();
  host::ApplyFilters("Mod.Lumiko.HUD.ClickSchoolyard");
  app.UntilPage("Schoolyard");
  app.Until("东城实验小学");
  app.Click("group_tab_2");
  app.Until([&] { return school.members_table.size() == 15; });

  lumiko_->Sql("DELETE FROM schoolMembers WHERE id = 3");
  app.Click("more_members");
  // Four come with the next page, and the one pushed up onto the first when that is asked again.
  app.Until([&] { return school.members_table.size() >= 20; });
  app.Advance(2s);
  std::vector<std::int64_t> listed;
  for (const Value& row : school.members_table) {
    listed.push_back(row["user_id"].ToInteger().value_or(0));
  }
  std::ranges::sort(listed);
  for (const Value& member : lumiko_->Sql("SELECT userId FROM schoolMembers")) {
    const auto id = member["userId"].ToInteger().value_or(0);
    EXPECT_TRUE(std::ranges::binary_search(listed, id)) << "member " << id << " not listed";
  }
  EXPECT_EQ(std::ranges::adjacent_find(listed), listed.end()) << "a member listed twice";
  EXPECT_FALSE(app.Shows("更多成员"));
  app.Shot(fmt::format("lumiko-school-members-left-{}", GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoSchoolyardPages, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test

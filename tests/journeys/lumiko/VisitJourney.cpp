#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeSocial.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "host/core/Filters.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// A pupil goes into homes by every road a child finds: the map's home area and its home worlds,
// another pupil's card while that pupil is away, and the same roads while the education service
// stops under her and comes back.

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;

constexpr char kOwner[] = "13900005201";
constexpr char kVisitor[] = "13900005202";
constexpr char kPassword[] = "visit-52";

class LumikoVisit : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  /// The owner has used his home once and gone; the visitor stands in the hall.
  App& VisitorInTheHall() {
    App& app = PassAgeQuestion(Start(ClientSettings(lumiko_, GetParam().touch)));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    EXPECT_FALSE(lumiko_.SignUp(kOwner, kPassword).empty());
    EXPECT_FALSE(lumiko_.SignUp(kVisitor, kPassword).empty());
    lumiko_->Sql("UPDATE users SET nickname = '小主' WHERE mobile = ?", {kOwner});
    lumiko_->Sql("UPDATE users SET nickname = '小访' WHERE mobile = ?", {kVisitor});
    PublishHall(lumiko_);
    EXPECT_TRUE(LogIn(app, kOwner, kPassword));
    EXPECT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
    app.Until([] { return Use<lumiko::SystemLumiko>().isHome; });
    ownerHouse_ = Use<lumiko::HomeManage>().getCurrHouseId().value_or(0);
    ownerId_ = lumiko_->Sql("SELECT id FROM users WHERE mobile = ?", {kOwner})[0]["id"];
    Use<host::Game>().Exit();
    Use<lumiko::LumikoServiceSession>().Logout();
    app.Restart();
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    EnterHallWithPassword(app, kVisitor, kPassword);
    CloseServerNotice(app);
    return app;
  }

  static bool InOwnHome() {
    const auto& lumiko = Use<lumiko::SystemLumiko>();
    return lumiko.isHome && !lumiko.isLoadingHome && Use<host::Game>().IsStarted();
  }

  static bool InOthersHome() {
    const auto& lumiko = Use<lumiko::SystemLumiko>();
    return lumiko.isUserHome && !lumiko.isLoadingUserHome && Use<host::Game>().IsStarted();
  }

  static bool InTheHall() {
    const auto& lumiko = Use<lumiko::SystemLumiko>();
    return !lumiko.isHome && !lumiko.isUserHome && Use<host::Game>().IsStarted();
  }

  static void BackToTheHall(App& app) {
    app.Key("escape");
    app.UntilPage("EscFramePage");
    app.Click("exitWorld");
    app.Until(InTheHall);
    CloseServerNotice(app);
  }

  static std::int64_t Told(App& app) {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  }

  void OpenOwnersCard(App& app) {
    host::ApplyFilters("NewUserInfo.ShowPage", {"Profile", true, ownerId_});
    app.UntilPage("NewUserInfo");
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-visit-{}-{}", name, GetParam().name));
  }

  LumikoLocal lumiko_;
  std::int64_t ownerHouse_ = 0;
  Value ownerId_;
};

// The map's home area and its home worlds lead into the own home, and the card of a pupil who is
// away leads into his, where the visit is counted; a home that is not open says so on the card.
TEST_P(LumikoVisit, TheMapAndACardLeadIntoHomesWhoseOwnersAreAway) {
  App& app = VisitorInTheHall();

  // Not open yet: the card tells why it shows nothing of the home, and the road says so too.
  OpenOwnersCard(app);
  app.Until("该家园暂未开放");
  EXPECT_FALSE(app.Shows("家园数据暂时获取不到，请稍后再试"));
  Shot(app, "owners-card-closed-home");
  app.Click("go_house");
  app.Until([&] { return std::ranges::count(app.notices, "该家园暂未开放") == 1; });
  app.Advance(1s);
  EXPECT_TRUE(InTheHall());
  lumiko_->Sql("UPDATE houses SET isOpen = 1");

  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  Shot(app, "map");
  app.Click("area_building");
  app.UntilPage("ToWhere");
  app.Until("是否前往【家园区】？");
  Shot(app, "to-home-area");
  app.Click("to_where_go");
  app.Until(InOwnHome);
  EXPECT_FALSE(host::FindPage("SmallMap"));
  app.Advance(1s);
  Shot(app, "own-home");
  BackToTheHall(app);

  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  app.Click("entrance_home_world");
  app.UntilPage("SmallMapHomeWorld");
  Shot(app, "home-worlds");
  app.Click("home_world_mine");
  app.UntilPage("ToWhere");
  app.Click("to_where_go");
  app.Until(InOwnHome);
  BackToTheHall(app);

  // The owner is not there; his card leads into his home all the same.
  OpenOwnersCard(app);
  app.Until("小主");
  Shot(app, "owners-card");
  app.Click("go_house");
  app.Until(InOthersHome);
  EXPECT_FALSE(host::FindPage("NewUserInfo"));
  EXPECT_EQ(Use<lumiko::HomeManage>().getCurrHouseId(), ownerHouse_);
  app.Until([] { return !Use<lumiko::HomeSocial>().homesocial_info.IsNil(); });
  app.Until(
      [&] { return lumiko_->Sql("SELECT COUNT(*) AS n FROM houseVisits")[0]["n"] == Value(1); });
  app.Advance(1s);
  Shot(app, "owners-home");
  BackToTheHall(app);
}

// The visit counted in the owner's home is on its bar, and at the next start, which finds the
// service away at first, the next visit shows the service's count of both.
TEST_P(LumikoVisit, AVisitCountedIsOnTheHomesBarAndTheNextStartsVisitCountsOnFromIt) {
  App& app = VisitorInTheHall();
  lumiko_->Sql("UPDATE houses SET isOpen = 1");
  const auto visitOwner = [&] {
    OpenOwnersCard(app);
    app.Until("小主");
    app.Click("go_house");
    app.Until(InOthersHome);
    app.Until([] { return !Use<lumiko::HomeSocial>().homesocial_info.IsNil(); });
  };
  const auto visits = [&] {
    return lumiko_->Sql("SELECT COUNT(*) AS n FROM houseVisits")[0]["n"].ToInteger().value_or(0);
  };
  visitOwner();
  app.Until([&] { return visits() == 1; });
  app.Until("访客 1");

  StartAgainWithTheServiceLate(app, lumiko_, {GetParam().width, GetParam().height});
  app.Click("start_learning");
  app.Until(InTheHall);
  CloseServerNotice(app);
  visitOwner();
  app.Until([&] { return visits() == 2; });
  app.Until("访客 2");
  Shot(app, "owners-home-next-start");
}

// With the service away each road says that it did not go, leaves the pupil where she was with
// the page she pressed in still there, and goes by the same press once the service is back.
TEST_P(LumikoVisit, WhileTheServiceIsAwayTheRoadsIntoHomesSayTheyDidNotGoAndGoOnceItIsBack) {
  App& app = VisitorInTheHall();
  lumiko_->Sql("UPDATE houses SET isOpen = 1");

  lumiko_.Stop();
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  app.Click("area_building");
  app.UntilPage("ToWhere");
  const std::int64_t before = Told(app);
  app.Click("to_where_go");
  app.Until([&] { return Told(app) > before; });
  app.Advance(1s);
  EXPECT_TRUE(InTheHall());
  EXPECT_TRUE(host::FindPage("SmallMap")) << "the map to try again";
  Shot(app, "map-away");

  // Back, the same press goes.
  lumiko_.Restart();
  app.Click("area_building");
  app.UntilPage("ToWhere");
  app.Click("to_where_go");
  app.Until(InOwnHome);
  EXPECT_FALSE(host::FindPage("SmallMap"));
  BackToTheHall(app);

  // The card of a pupil who is away, opened while the service is: it fills itself in once the
  // service is back, and leads into his home.
  lumiko_.Stop();
  OpenOwnersCard(app);
  app.Until("资料暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.GetDriver().Find("go_house")) << "no way into a home it does not know";
  Shot(app, "owners-card-away");
  lumiko_.Restart();
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("小主");
  });
  app.Until("参观 0");
  app.Click("go_house");
  app.Until(InOthersHome);
  EXPECT_EQ(Use<lumiko::HomeManage>().getCurrHouseId(), ownerHouse_);
}

// From the own home, the home panel's random visit leads into the home of a pupil who is away;
// there the panel leads home again, and the way back counts no visit of the own home.
TEST_P(LumikoVisit, TheHomePanelVisitsARandomHomeAndLeadsBackHome) {
  App& app = VisitorInTheHall();
  lumiko_->Sql("UPDATE houses SET isOpen = 1");
  ASSERT_TRUE(Use<lumiko::HomeManage>().GetHomeWorld());
  app.Until(InOwnHome);
  app.Until([] { return !Use<lumiko::HomeSocial>().my_homesocial_info.IsNil(); });
  app.Click("open_homesocial");
  app.Until("随机拜访");
  app.Click("homesocial_random");
  app.UntilPage("Homesocial_pay_visit");
  app.Until("是否离开家园，随机前往其他玩家的家园？");
  Shot(app, "random-visit");
  app.Click("pay_visit_confirm");
  app.Until(InOthersHome);
  EXPECT_EQ(Use<lumiko::HomeManage>().getCurrHouseId(), ownerHouse_);
  app.Until([] { return !Use<lumiko::HomeSocial>().homesocial_info.IsNil(); });
  app.Advance(1s);

  // In his home the panel offers no own home's page, which opens only in the own home.
  app.Click("open_homesocial");
  app.Until("随机拜访");
  EXPECT_FALSE(app.GetDriver().Find("homesocial_mine")) << "a button that does nothing here";
  Shot(app, "panel-in-others-home");
  app.Click("close_homesocial");

  // Back home by the hall's map, where the panel's button opens the own home's page.
  BackToTheHall(app);
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  app.Click("area_building");
  app.UntilPage("ToWhere");
  app.Click("to_where_go");
  app.Until(InOwnHome);
  app.Until([] { return !Use<lumiko::HomeSocial>().my_homesocial_info.IsNil(); });
  app.Click("open_homesocial");
  app.Click("homesocial_mine");
  app.UntilPage("My_homesocial_info");
}

// A pet found in the own home: its hint asks before it takes the pupil there, and takes her.
TEST_P(LumikoVisit, APetsHintTakesThePupilIntoHerHomeOnceSheSaysSo) {
  App& app = VisitorInTheHall();
  app.Click("ClickPet");
  app.UntilPage("NewUserInfo");
  app.Until("去解锁");
  app.Click("select_310034");
  app.Until("※在我的家园里找到小松鼠即可解锁");
  app.Click("pet_unlock");
  app.UntilPage("TPpopup");
  app.Until("要前往「我的家园」吗？");
  Shot(app, "pet-hint");
  app.Click("tp_cancel");
  app.UntilClosed("TPpopup");
  EXPECT_TRUE(host::FindPage("NewUserInfo"));
  app.Click("pet_unlock");
  app.UntilPage("TPpopup");
  app.Click("tp_confirm");
  app.Until(InOwnHome);
  EXPECT_FALSE(host::FindPage("NewUserInfo")) << "the centre over the home it led to";
  app.Advance(1s);
  Shot(app, "pet-hint-home");
}

// Another player clicked in the hall: his page's 参观家园 leads into his open home, and 加好友
// sends him an application.
TEST_P(LumikoVisit, AnotherPlayersPageVisitsHisHomeAndAsksForHisFriendship) {
  App& app = VisitorInTheHall();
  lumiko_->Sql("UPDATE houses SET isOpen = 1");
  const auto clickOwner = [&] {
    const math::Vec3 here = Use<host::EntityManager>().GetPlayer()->GetPosition();
    Use<lumiko::MainUIButtons>().show_interact_ui(
        {.position = here + math::Vec3{2, 0, 0},
         .userName = "小主",
         .playerInfo = Record{{"userinfo", Record{{"id", ownerId_}}}}});
    app.Until("参观家园");
  };
  clickOwner();
  Shot(app, "player-page");
  app.Click("add_friend");
  app.Until([&] {
    return lumiko_->Sql("SELECT COUNT(*) AS n FROM friendApplications WHERE toUserId = ?",
                        {ownerId_})[0]["n"] == Value(1);
  });
  EXPECT_FALSE(app.Shows("即将开放"));
  app.Until([&] { return !app.Shows("加好友"); });
  app.Until(
      [&] { return std::ranges::count(app.notices, std::string("已向小主发送了好友申请")) == 1; });
  for (int i = 0; i < 10; ++i) app.Advance(100ms);
  EXPECT_EQ(lumiko_->Sql("SELECT COUNT(*) AS n FROM friendApplications WHERE toUserId = ?",
                         {ownerId_})[0]["n"],
            Value(1));

  clickOwner();
  app.Click("visit_house");
  app.Until(InOthersHome);
  EXPECT_EQ(Use<lumiko::HomeManage>().getCurrHouseId(), ownerHouse_);
  EXPECT_FALSE(app.Shows("参观家园")) << "the player's page over his home";

  // The owner comes and finds the application, which he refuses with the list's 全部拒绝.
  Use<host::Game>().Exit();
  Use<lumiko::LumikoServiceSession>().Logout();
  app.Restart();
  Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
  // The agreement, ticked at the visitor's sign-in, is remembered on this machine.
  app.UntilPage("MainLogin");
  app.Click("password_page");
  app.Type("account", kOwner);
  app.Type("password", kPassword);
  app.Click("login_password");
  app.UntilPage("StartLearning");
  app.Click("start_learning");
  app.Until(InTheHall);
  CloseServerNotice(app);
  app.Click("ClickFriend");
  app.Click("friend_tab_request");
  app.Until("小访");
  Shot(app, "owners-requests");
  app.Click("refuse_all");
  app.Until([&] {
    return lumiko_->Sql("SELECT status FROM friendApplications")[0]["status"] == Value(2);
  });
  app.Until([&] { return !app.Shows("小访"); });
}

// The day's task to visit the home: its button asks where it goes and goes there, where the task
// list that stayed open offers its reward.
TEST_P(LumikoVisit, TheTaskToVisitTheHomeLeadsThereAndIsThenClaimable) {
  App& app = VisitorInTheHall();
  app.Click("ClickTask");
  app.UntilPage("TaskSystem");
  app.Until("访问家园");
  app.Click("task_6");
  app.UntilPage("ToWhere");
  app.Until("是否前往【家园区】？");
  Shot(app, "task-to-home");
  app.Click("to_where_go");
  app.Until(InOwnHome);
  app.Until([&] {
    const auto task = app.GetDriver().Find("task_6");
    return task && task->label == "领取";
  });
  Shot(app, "task-home");
  app.Click("task_6");
  app.Until([&] { return std::ranges::count(app.notices, std::string("领取成功")) == 1; });
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoVisit, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test

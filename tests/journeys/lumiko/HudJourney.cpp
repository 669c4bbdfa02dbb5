#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/TaskSystem/TaskSystem.h"
#include "Mod/Lumiko/cellar/GUI/SignIn/SignInPage.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/gui/Screen.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/ui/PageManager.h"
#include "host/view/WorldView.h"
#include "host/world/Game.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/support/app/Journey.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The console that loads the tasks after a sign-in is not here yet, so the journey signs in and
// loads them as it does, then enters a course world by its id.

namespace tovimar::test {
namespace {

using namespace std::chrono_literals;
using lumiko::MainUIButtons;
using lumiko::TaskSystem;
using testing::Contains;

constexpr char kMobile[] = "13900000146";
constexpr char kPassword[] = "hud-146";

struct Profile {
  const char* name;
  double width;
  double height;
  bool touch;
};

std::string ProfileName(const testing::TestParamInfo<Profile>& info) { return info.param.name; }

class LumikoHud : public Journey, public testing::WithParamInterface<Profile> {
 protected:
  App& EnterCourse(bool withTasks = true) {
    Environment::Table settings = lumiko_.Settings();
    if (GetParam().touch) {
      settings["platform"] = "android";
      settings["touch"] = "true";
    }
    App& app = PassAgeQuestion(Start(settings));
    Use<gui::Screen>().Resize({GetParam().width, GetParam().height});
    lumiko_.SignUp(kMobile, kPassword);
    EXPECT_TRUE(LogIn(app, kMobile, kPassword));
    if (withTasks) {
      Use<TaskSystem>().GetTask();
      app.Until([] { return !Use<TaskSystem>().Goal().empty(); });
    }

    lumiko_->Sql("INSERT INTO worlds(wevoraProjectId, name, world) VALUES (146, '课程', ?)",
                 {lumiko_.PublishWorld("hud146")});
    app.Command("/loadworld 146");
    app.Until([] { return Use<host::Game>().IsStarted(); });
    app.Until([] { return Use<MainUIButtons>().IsMoneyBarOpen(); });
    return app;
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-{}-{}", name, GetParam().name));
  }

  std::vector<std::string> PostedIds() {
    std::vector<std::string> ids;
    for (const auto& request : lumiko_->Requests({.method = "POST", .target = "/up-tasks"})) {
      ids.push_back(request.Json()["ids"].TextOr());
    }
    return ids;
  }

  LumikoLocal lumiko_;
};

TEST_P(LumikoHud, AWorldLoadShowsTheHudAndItsButtonsLeadSomewhere) {
  App& app = EnterCourse();
  auto& hud = Use<MainUIButtons>();
  for (const auto window :
       {MainUIButtons::Window::avatar_window, MainUIButtons::Window::common_window,
        MainUIButtons::Window::common_left_window, MainUIButtons::Window::main_open_window,
        MainUIButtons::Window::category_top_window, MainUIButtons::Window::category_right_window}) {
    EXPECT_TRUE(hud.IsOpen(window));
  }
  app.Until("任务");
  // The HUD's lower left is where the host's key help would lie; the client has a help of its own.
  EXPECT_FALSE(Use<host::WorldView>().AreTipsShown());
  Shot(app, "hud");

  // Features of later parts say so; the entries that no part describes say what they are for.
  app.Click("ClickEmail");
  app.UntilPage("Mail");
  app.Click("mail_close");
  app.UntilClosed("Mail");
  app.Click("ClickPet");
  app.UntilPage("NewUserInfo");
  app.Click("close_center");
  app.UntilClosed("NewUserInfo");
  app.Click("goldenfall");
  app.Until("秋天的限时活动");
  Shot(app, "hud-about");
  app.Click("about_close");
  app.Click("audition");
  app.UntilPage("LiveLessonAudition");
  app.Click("audition_close");
  app.UntilClosed("LiveLessonAudition");

  app.Click("close_category");
  EXPECT_FALSE(hud.IsOpen(MainUIButtons::Window::category_top_window));
  EXPECT_TRUE(hud.IsOpen(MainUIButtons::Window::category_close_window));
  Shot(app, "hud-folded");
  app.Click("open_category");
  EXPECT_TRUE(hud.IsOpen(MainUIButtons::Window::category_right_window));

  // The anti-jam pop-up lifts the player out of the blocks.
  const double before = Use<host::EntityManager>().GetPlayer()->GetPosition().y;
  app.Click("ClickAntiJamming");
  app.Until("角色被方块卡住");
  Shot(app, "hud-antijam");
  app.Click("antijam_confirm");
  EXPECT_GT(Use<host::EntityManager>().GetPlayer()->GetPosition().y, before + 2.5);
}

// The avatar block is one button over the frame, the name and the level: a press anywhere along
// the name's or the level's line, where a child presses, opens the personal centre as a press on
// the frame does. The box of a centred text lies at the start of its line, beside its letters.
TEST_P(LumikoHud, EveryPartOfTheAvatarBlockOpensThePersonalCentre) {
  App& app = EnterCourse();
  gui::Screen& screen = Use<gui::Screen>();
  const auto avatar = app.GetDriver().Find("ClickAvatar");
  ASSERT_TRUE(avatar);
  std::vector<gui::Point> parts{avatar->rect.Center()};
  for (const gui::Control& shown : screen.Root().ListControls()) {
    const double line = shown.rect.Center().y;
    if (shown.kind != gui::Control::Kind::Text || shown.label.empty() ||
        !avatar->rect.Contains(shown.rect.Center())) {
      continue;
    }
    constexpr int kAlong = 4;
    for (int step = 0; step <= kAlong; ++step) {
      parts.push_back(
          {avatar->rect.x + avatar->rect.width * (1 + 2 * step) / (2 * kAlong + 2), line});
    }
  }
  // The frame, and the name's and the level's lines.
  EXPECT_EQ(parts.size(), 11U);
  for (const gui::Point part : parts) {
    screen.Click(part);
    app.Until([] { return host::FindPage("NewUserInfo") != nullptr; });
    app.Click("close_center");
    app.UntilClosed("NewUserInfo");
  }
}

TEST_P(LumikoHud, AGameScoreAdvancesATaskWhoseClaimFillsTheWallet) {
  App& app = EnterCourse();
  lumiko_->ClearRequests();
  // A world program saves a score; the score of the word game also counts for its weekly plan.
  // (A phone's editor swaps the mouse buttons that place and open a code block, so there the
  // program's event is applied as it would be.)
  if (GetParam().touch) {
    host::ApplyFilters("TaskSystemList", {Record{{"type", "game"}}});
  } else {
    app.RunCodeBlock("saveScore(99)");
  }
  app.Until([&] { return !PostedIds().empty(); });
  EXPECT_EQ(PostedIds(), (std::vector<std::string>{"20"}));
  host::ApplyFilters("TaskSystemList", {Record{{"type", "game"}, {"courseware_id", 9}}});
  app.Until([&] { return PostedIds().size() == 3; });
  // Two requests sent at once, which may reach the service in either order.
  EXPECT_THAT(PostedIds(), testing::UnorderedElementsAre("20", "20", "16"));

  app.Click("ClickTask");
  app.UntilPage("TaskSystem");
  app.Until("完成一局游戏");
  Shot(app, "tasks");
  app.Click("task_20");
  // Another task may show "已领取" already: the claim's own outcome is its notice.
  app.Until([&] { return std::ranges::count(app.notices, std::string("领取成功")) == 1; });
  app.Until([&] { return app.Shows("已领取"); });
  // Claiming a small goal advances every goal reward.
  EXPECT_EQ(Use<TaskSystem>().GoalReward()[0]["finish_count_now"], Value(1));
  const Value wallet = Use<lumiko::Store>().Get(lumiko::keys::kUserInfo)["user_wallets"];
  EXPECT_EQ(wallet.At(0)["amount"], Value(20));
  app.Until([] {
    const auto page = Use<MainUIButtons>().PageOf(MainUIButtons::Window::money_window);
    return page && page->GetValue("coins") == Value(20);
  });
  Shot(app, "tasks-claimed");

  app.Click("goal_reward_1");
  app.UntilPage("TaskReward");
  EXPECT_EQ(Use<TaskSystem>().AcquireFlag(), 0);
  app.Click("reward_close");

  // A second small goal makes the first goal reward claimable from its pop-up.
  host::ApplyFilters("TaskSystemList", {Record{{"type", "home"}}});
  app.Click("task_6");
  app.Until([&] { return std::ranges::count(app.notices, std::string("领取成功")) == 2; });
  app.Click("goal_reward_1");
  app.UntilPage("TaskReward");
  EXPECT_EQ(Use<TaskSystem>().AcquireFlag(), 1);
  Shot(app, "tasks-reward");
  // A claim that the service refuses leaves the pop-up offering it again; while a claim is on its
  // way the pop-up offers no second one, which the service would refuse.
  const local::RequestFilter claims{.method = "POST", .target = "/tasks-reward-receive/store"};
  lumiko_->AddFault({.on = claims, .status = 500});
  app.Click("reward_claim");
  app.Until([&] { return std::ranges::count(app.notices, std::string("领取失败")) == 1; });
  app.Until([&] { return app.GetDriver().Find("reward_claim").has_value(); });
  const auto claimed = lumiko_->Requests(claims).size();
  lumiko_->AddFault({.on = claims, .kind = local::Fault::Kind::Hold});
  app.Click("reward_claim");
  app.Until([&] { return lumiko_->Requests(claims).size() > claimed; });
  app.Advance(200ms);
  EXPECT_FALSE(app.GetDriver().Find("reward_claim").has_value());
  lumiko_->ReleaseHeld();
  app.Until([&] { return std::ranges::count(app.notices, std::string("领取成功")) == 3; });
  app.UntilClosed("TaskReward");
  EXPECT_EQ(lumiko_->Requests(claims).size(), claimed + 1);
  EXPECT_EQ(std::ranges::count(app.notices, std::string("领取失败")), 1);
  const Value after = Use<lumiko::Store>().Get(lumiko::keys::kUserInfo)["user_wallets"];
  EXPECT_EQ(after, Value(List{Record{{"currency_id", 1}, {"amount", 60}},
                              Record{{"currency_id", 2}, {"amount", 1}}}));
  app.Click("tab_plan");
  app.Until("玩单词跑酷30分钟");
  Shot(app, "tasks-plan");
}

TEST_P(LumikoHud, AClaimThatFailsStaysClaimable) {
  App& app = EnterCourse();
  host::ApplyFilters("TaskSystemList", {Record{{"type", "game"}}});
  app.Click("ClickTask");
  app.UntilPage("TaskSystem");
  lumiko_->AddFault({.on = {"POST", "/tasks-reward-receive/store"}, .status = 500});
  app.Click("task_20");
  app.Until([&] { return std::ranges::count(app.notices, std::string("领取失败")) > 0; });
  EXPECT_EQ(std::ranges::count(Use<host::Notices>().Shown(), lumiko::api::kUnreachableNotice,
                               &host::Notice::text),
            0)
      << "one failure, one notice";
  const auto& goal = Use<TaskSystem>().Goal();
  const auto task = std::ranges::find(goal, Value(20), [](const Value& row) { return row["id"]; });
  ASSERT_NE(task, goal.end());
  EXPECT_EQ((*task)["reward_received"], Value(0));
  EXPECT_EQ((*task)["status"], Value(static_cast<std::int64_t>(TaskSystem::kClaim)));

  lumiko_->ClearFaults();
  app.Click("task_20");
  app.Until([&] { return std::ranges::count(app.notices, std::string("领取成功")) > 0; });
}

// While the service is away, a claim and a sign-in each tell the pupil that they did not go
// through; the claim stays to be made again.
TEST_P(LumikoHud, RequestsThatFindNoServiceTellThePupil) {
  App& app = EnterCourse();
  const auto told = [&app] {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  };
  host::ApplyFilters("TaskSystemList", {Record{{"type", "game"}}});
  app.Click("ClickTask");
  app.UntilPage("TaskSystem");
  lumiko_.Stop();
  app.Click("task_20");
  app.Until([&] { return told() > 0; });
  Shot(app, "tasks-no-service");
  const auto& goal = Use<TaskSystem>().Goal();
  const auto task = std::ranges::find(goal, Value(20), [](const Value& row) { return row["id"]; });
  ASSERT_NE(task, goal.end());
  EXPECT_EQ((*task)["status"], Value(static_cast<std::int64_t>(TaskSystem::kClaim)));
  app.Click("task_close");
  app.UntilClosed("TaskSystem");

  lumiko_.Restart();
  Use<lumiko::SignInPage>().ShowPage(true);
  app.UntilPage("SignInPage");
  lumiko_.Stop();
  const auto before = told();
  app.Click("sign_today");
  app.Until([&] { return told() > before; });
  Shot(app, "signin-no-service");
}

// The map and the anti-jam pop-up need no service: pressed while it is away, they open and say
// nothing of it. The count of the press that the click statistics report goes unsaid.
TEST_P(LumikoHud, ButtonsThatNeedNoServiceOpenWithoutAWordOfIt) {
  App& app = EnterCourse();
  lumiko_.Stop();
  // What was on its way when the service went has been told by now.
  for (int step = 0; step < 10; ++step) app.Advance(1s);
  for (const auto& [button, page] :
       {std::pair{"ClickSamllMap", "SmallMap"}, std::pair{"ClickAntiJamming", "AntiJam"}}) {
    SCOPED_TRACE(button);
    app.notices.clear();
    app.Click(button);
    app.UntilPage(page);
    for (int step = 0; step < 10; ++step) app.Advance(1s);
    EXPECT_THAT(app.notices, testing::IsEmpty());
    Shot(app, fmt::format("hud-{}-no-service", page));
    host::ClosePage(page);
    app.UntilClosed(page);
  }
  lumiko_.Restart();
  lumiko_->ClearRequests();
  app.Click("ClickSamllMap");
  app.Until(
      [&] { return !lumiko_->Requests({.method = "POST", .target = "/users/track"}).empty(); });
}

// Tasks that did not come at the sign-in are not shown as none: the page says that they did not
// come, and asks for them again each time it opens, and while it is open once the service is back,
// until they come.
TEST_P(LumikoHud, TasksThatDidNotComeAtTheSignInAreAskedForByTheirPage) {
  App& app = EnterCourse(false);
  const local::RequestFilter lists{.method = "POST", .target = "/tasks/user-tasks"};
  lumiko_->AddFault({.on = lists, .status = 503, .times = local::Fault::kAlways});
  Use<TaskSystem>().GetTask();
  app.Until(
      [&] { return std::ranges::count(app.notices, std::string("任务获取失败，请重试")) == 1; });
  app.Click("ClickTask");
  app.UntilPage("TaskSystem");
  app.Until(
      [&] { return std::ranges::count(app.notices, std::string("任务获取失败，请重试")) == 2; });
  app.Until("任务暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("暂时没有任务"));
  Shot(app, "tasks-did-not-come");
  app.Click("task_close");
  app.UntilClosed("TaskSystem");

  lumiko_->ClearFaults();
  app.Click("ClickTask");
  app.UntilPage("TaskSystem");
  app.Until("每日登录");
  app.Click("tab_plan");
  app.Until("玩单词跑酷30分钟");
  EXPECT_EQ(lumiko_->Requests(lists).size(), 3U);
}

// The task page left open while the service is away brings the lists by itself once the service
// is back, without a second word of their failure.
TEST_P(LumikoHud, TasksThatDidNotComeComeToTheirOpenPageOnceTheServiceIsBack) {
  App& app = EnterCourse(false);
  lumiko_.Stop();
  Use<TaskSystem>().GetTask();
  app.Click("ClickTask");
  app.UntilPage("TaskSystem");
  app.Until("任务暂时获取不到，请稍后再试");
  const auto told = [&app] {
    return std::ranges::count(app.notices, std::string("任务获取失败，请重试"));
  };
  const auto toldBefore = told();

  lumiko_.Restart();
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("每日登录");
  });
  EXPECT_FALSE(app.Shows("任务暂时获取不到，请稍后再试"));
  EXPECT_EQ(told(), toldBefore);
}

// Courses ended while the service is away count here at once, as ever, but the service never
// hears of them: once it answers again the plan shows its count, and does not offer a claim that
// it would refuse.
TEST_P(LumikoHud, ACountTheServiceNeverHeardGivesWayToItsOwnOnceItAnswers) {
  App& app = EnterCourse();
  const Record course{{"type", "course"}, {"category", 2}};
  app.Click("ClickTask");
  app.UntilPage("TaskSystem");
  app.Click("tab_plan");
  app.Until("学习3节专题课");
  lumiko_.Stop();
  host::ApplyFilters("TaskSystemList", {course});
  app.Until("(1/3)次");
  lumiko_.Restart();
  for (int i = 0; i < 2; ++i) host::ApplyFilters("TaskSystemList", {course});
  app.Until([&] { return PostedIds().size() >= 2; });
  // The service counts the two it heard of.
  app.Until("(2/3)次");
  for (int i = 0; i < 20; ++i) app.Advance(100ms);
  EXPECT_TRUE(app.Shows("(2/3)次"));
  const auto plan = std::ranges::find(Use<TaskSystem>().Plan(), Value(15),
                                      [](const Value& row) { return row["id"]; });
  ASSERT_NE(plan, Use<TaskSystem>().Plan().end());
  EXPECT_NE((*plan)["status"], Value(static_cast<std::int64_t>(TaskSystem::kClaim)));
  EXPECT_EQ(lumiko_->Sql("SELECT count FROM taskProgress WHERE taskId = 15").at(0)["count"],
            Value(2));
  Shot(app, "tasks-counted-by-the-service");

  // Away once more, the next course counts here until the service answers again; the timer asks
  // for its counts meanwhile and tells nobody.
  lumiko_.Stop();
  const auto told = app.notices.size();
  host::ApplyFilters("TaskSystemList", {course});
  app.Until("(3/3)次");
  for (int i = 0; i < 70; ++i) app.Advance(1s);
  EXPECT_LE(app.notices.size(), told + 1) << "one failure, one notice";
  lumiko_.Restart();
  app.Until([&] {
    app.Advance(1s);
    return app.Shows("(2/3)次");
  });

  // A service that answers but refuses the lists is not asked for them again and again.
  lumiko_.Stop();
  host::ApplyFilters("TaskSystemList", {course});
  lumiko_.Restart();
  lumiko_->AddFault(
      {.on = {"POST", "/tasks/user-tasks"}, .status = 422, .times = local::Fault::kAlways});
  for (int i = 0; i < 70; ++i) app.Advance(1s);
  EXPECT_LE(lumiko_->Requests({.method = "POST", .target = "/tasks/user-tasks"}).size(), 2U);
}

TEST_P(LumikoHud, ClickingAnotherPlayerOpensItsPageWithTheNameAsItIs) {
  App& app = EnterCourse();
  auto& hud = Use<MainUIButtons>();
  const math::Vec3 here = Use<host::EntityManager>().GetPlayer()->GetPosition();
  hud.show_interact_ui({.position = here + math::Vec3{10, 0, 0},
                        .userName = "a&pid=9",
                        .playerInfo = Record{{"userinfo", Record{{"id", 77}}}}});
  app.Until("a&pid=9");
  EXPECT_THAT(lumiko_.RequestLines(), Contains("GET /api/game/house/user/77"));
  Shot(app, "interact");
  EXPECT_THAT(app.LayoutFaults(), testing::IsEmpty());
  app.Click("interact_close");

  hud.show_interact_ui({.position = here + math::Vec3{0, 0, 10.5},
                        .userName = "far",
                        .playerInfo = Record{{"userinfo", Record{{"id", 78}}}}});
  EXPECT_THAT(app.notices, Contains("距离玩家过远，走近点再尝试。"));
  // A peer's id that is not a number never reaches an address.
  lumiko_->ClearRequests();
  hud.show_interact_ui({.position = here,
                        .userName = "x",
                        .playerInfo = Record{{"userinfo", Record{{"id", "1/../../users/me"}}}}});
  app.Advance(100ms);
  EXPECT_TRUE(lumiko_.RequestLines().empty());
}

using LumikoHudKeys = LumikoHud;

TEST_P(LumikoHudKeys, AfterAClickOnAHudButtonTheKeysStillWalkAndOpenTheMenu) {
  App& app = EnterCourse();
  // The page that the button opens is closed by its controller, so the keyboard stays on the HUD.
  app.Click("ClickPet");
  app.UntilPage("NewUserInfo");
  host::ClosePage("NewUserInfo");
  app.UntilClosed("NewUserInfo");
  ASSERT_NE(Use<gui::Screen>().Focused(), nullptr);
  const auto& player = Use<host::EntityManager>().GetPlayer();
  const math::Vec3 start = player->GetPosition();
  app.Hold(gui::Key::W, 500ms);
  EXPECT_GT(glm::distance(player->GetPosition(), start), 0.5);
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  Shot(app, "hud-keys-after-a-click");
}

INSTANTIATE_TEST_SUITE_P(Desktop, LumikoHudKeys,
                         testing::Values(Profile{"desktop_1920x1080", 1920, 1080, false}),
                         ProfileName);

INSTANTIATE_TEST_SUITE_P(Screens, LumikoHud,
                         testing::Values(Profile{"desktop_1920x1080", 1920, 1080, false},
                                         Profile{"desktop_1024x768", 1024, 768, false},
                                         Profile{"touch_1920x1080", 1920, 1080, true},
                                         Profile{"touch_1024x768", 1024, 768, true}),
                         ProfileName);

}  // namespace
}  // namespace tovimar::test

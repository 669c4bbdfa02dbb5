#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/TaskSystem/TaskSystem.h"
#include "Mod/Lumiko/cellar/GUI/TaskSettlement/TaskSettlement.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/gui/Screen.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Time.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Events.h"
#include "host/entities/EntityManager.h"
#include "host/entities/EntityPlayer.h"
#include "host/ui/PageManager.h"
#include "host/world/Game.h"
#include "host/world/WorldCommon.h"
#include "tests/journeys/lumiko/AgeQuestion.h"
#include "tests/journeys/lumiko/Hall.h"
#include "tests/journeys/lumiko/Shots.h"
#include "tests/journeys/lumiko/SignedIn.h"
#include "tests/journeys/lumiko/TouchProfile.h"
#include "tests/support/app/Journey.h"

// A pupil walks from the campus map to a course of the catalogue, earns two awards there and
// sees the totals when the course ends; entering the course again offers the place he left.

namespace tovimar::test {
namespace {

constexpr char kMobile[] = "13900000121";
constexpr char kPassword[] = "courses-121";
/// The first course of the first year's first semester in the catalogue's "思维" tab.
constexpr std::int64_t kCourse = 1001;
constexpr std::int64_t kCourseWorld = 21001;
constexpr char kCourseWorldName[] = "course1001";
/// The courseware whose award points the service knows.
constexpr std::int64_t kCourseware = 12;

/// What the course journeys share: a pupil in the hall, the course and its award points on the
/// service, a program run in the course.
class CourseSteps : public Journey {
 protected:
  App& SignedInAtTheHall(const Environment::Table& settings, gui::Size screen) {
    App& app = PassAgeQuestion(Start(settings));
    Use<gui::Screen>().Resize(screen);
    lumiko_.SignUp(kMobile, kPassword);
    lumiko_->Sql("UPDATE users SET nickname = '小澜' WHERE mobile = ?", {kMobile});
    EXPECT_TRUE(LogIn(app, kMobile, kPassword));
    PublishHall(lumiko_);
    PublishCourse();
    app.Command("/loadworld 1");
    app.Until([] { return InWorld("hall"); });
    app.Until([] { return Use<lumiko::MainUIButtons>().IsMoneyBarOpen(); });
    return app;
  }

  void PublishCourse() {
    lumiko_->Sql(
        "INSERT INTO worlds(id, wevoraProjectId, name, world, category) VALUES (?, ?, ?, ?, 1)",
        {kCourseware, kCourseWorld, "认识方块", lumiko_.PublishWorld(kCourseWorldName)});
    lumiko_->Sql(
        "INSERT INTO awardRules VALUES (12, 2, 15, 5, '思维', "
        "'[{\"prop_id\":1,\"prop_num\":10,\"prop_name\":\"金币\","
        "\"prop_icon_url\":\"/assets/props/coin.png\"}]')");
  }

  static void Run(App& app, const std::string& code) {
    app.Activate();
    const host::BlockPos player = Use<host::EntityManager>().GetPlayer()->GetBlockPos();
    const host::BlockPos at{player.x + 3, player.y, player.z + 3};
    Use<host::BlockEngine>().SetBlock(at, {host::block_id::kCodeBlock}, 0,
                                      host::BlockEntity::NodeWith(code));
    app.Command(fmt::format("/activate {} {} {}", at.x, at.y, at.z));
  }

  /// From the hall through the map into the teaching area, onto the courses of that grade's card.
  static void OpenTheCourses(App& app, std::string_view card = "grade_card_1") {
    app.Click("ClickSamllMap");
    app.Click("entrance_teach");
    app.UntilPage("TeachMain");
    app.Click(card);
    app.UntilPage("TeachCourseware");
  }

  /// From the courses shown back to the grade map and on to the courses of another grade's card.
  static void GoOnToTheCoursesOf(App& app, std::string_view card) {
    app.Click("courseware_close");
    app.UntilClosed("TeachCourseware");
    app.Click(card);
    app.UntilPage("TeachCourseware");
  }

  /// From the hall through the map and the first year's courses to the video tab.
  static void OpenTheVideoTab(App& app) {
    OpenTheCourses(app);
    app.Click("tab_video");
    app.UntilPage("VideoCourse");
  }

  /// Whether the open world is the one published under that name.
  static bool InWorld(std::string_view name) {
    return Use<host::Game>().IsStarted() &&
           Use<host::WorldCommon>().GetWorldInfo()["name"].TextOr() == name;
  }

  /// The course record is set as soon as the service names the course, while the former world
  /// stays open until the course's has downloaded: only both together mean the course is entered.
  static bool InCourse() {
    return InWorld(kCourseWorldName) &&
           Use<lumiko::SystemLumiko>().Coursewares["wevora_project_id"] == Value(kCourseWorld);
  }

  LumikoLocal lumiko_;
};

class LumikoCourses : public CourseSteps, public testing::WithParamInterface<Screen> {
 protected:
  App& SignedInAtTheHall() {
    return CourseSteps::SignedInAtTheHall(lumiko_.Settings(),
                                          {GetParam().width, GetParam().height});
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-courses-{}-{}", name, GetParam().size));
  }
};

TEST_P(LumikoCourses, FromTheMapToACourseItsAwardsTheTotalsAndTheResume) {
  App& app = SignedInAtTheHall();

  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  Shot(app, "map");
  app.Click("area_compete");
  app.UntilPage("ToWhere");
  EXPECT_TRUE(app.Shows("是否前往【竞技区】？"));
  Shot(app, "teleport");
  app.Click("to_where_cancel");

  app.Click("entrance_teach");
  app.UntilPage("TeachMain");
  app.Until([] {
    const auto page = host::FindPage("TeachMain");
    return page && page->GetValue("cardRows").At(0)["count"] == Value(3);
  });
  Shot(app, "grade-map");
  app.Click("grade_card_1");
  app.UntilPage("TeachCourseware");
  app.Click("tab_math");
  app.Until("一年级(上)·巧算速算");
  Shot(app, "courseware");
  app.Click(fmt::format("course_{}", kCourse));
  app.Until(InCourse);
  EXPECT_FALSE(host::FindPage("SmallMap")) << "the map goes with the world it lay over";
  app.Advance(1s);
  EXPECT_FALSE(host::FindPage("CourseLoadTips")) << "no learn record yet";

  app.Command("/goto 20 5 20");
  Run(app, R"(
    awardUser(1)
    awardUser(2)
    setLearnRecords(2, 5, 5))");
  // The second award follows at once and takes the place of the first one's lines.
  app.Until("您获得了15澜苔经验");
  Shot(app, "award");
  EXPECT_FALSE(host::FindPage("TaskSettlement"));
  app.UntilPage("TaskSettlement");
  const auto totals = host::FindPage("TaskSettlement");
  EXPECT_EQ(totals->GetValue("total_exp"), Value(25));
  EXPECT_EQ(totals->GetValue("subject_name"), Value("搭建"));
  EXPECT_EQ(totals->GetValue("nickname"), Value("小澜"));
  app.Until("金币");
  // The service names its pictures by path; the page is given their whole address.
  const Value coins = totals->GetValue("propRows").At(0);
  EXPECT_EQ(coins["prop_icon_url"], Value(lumiko_.Url("/assets/props/coin.png")));
  Shot(app, "totals");
  app.Click("settlement_close");

  // Entering again offers the place of the last learn record.
  app.Command("/loadworld 1");
  app.Until([] { return InWorld("hall"); });
  app.Command(fmt::format("/connectLumiko {}", kCourseWorld));
  app.Until(InCourse);
  app.UntilPage("CourseLoadTips");
  Shot(app, "resume");
  app.Click("resume_continue");
  app.Until([] {
    const host::BlockPos at = Use<host::EntityManager>().GetPlayer()->GetBlockPos();
    return at.x == 20 && at.z == 20;
  });
}

TEST_P(LumikoCourses, TheMapsOtherRoadsLeadToTopicsGradesLevelsVideosAndTheOlderPages) {
  App& app = SignedInAtTheHall();
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");

  app.Click("entrance_grade");
  app.UntilPage("ChooseGrade");
  app.Click("stage_2");
  Shot(app, "grade-chooser");
  app.Click("grade_4_1");
  app.UntilPage("TeachCourse");
  EXPECT_FALSE(host::FindPage("ChooseGrade"));
  app.Until("四年级(上)");
  Shot(app, "grade-courses");
  app.Click("course_close");

  app.Click("entrance_topic");
  app.UntilPage("TopicEntrence");
  Shot(app, "topic-entrance");
  app.Click("topic_subject_10");
  app.UntilPage("TopicCourse");
  app.Until("让方块动起来");
  Shot(app, "topics");
  app.Click("class_1");
  app.Until([] {
    const auto page = host::FindPage("TopicCourse");
    return page && page->GetValue("package_name") == Value("代码方块入门");
  });
  EXPECT_FALSE(app.Shows("循环的力量")) << "closed";
  EXPECT_TRUE(app.Shows("共4节"));
  Shot(app, "topic-package");
  // Back to all of them, the line of the package chosen before goes with it.
  app.Click("class_0");
  app.Until([&] { return !app.Shows("共4节"); });
  Shot(app, "topic-all");
  app.Click("topic_close");
  app.Click("topic_entrance_close");

  app.Click("entrance_levels");
  app.UntilPage("Subject");
  EXPECT_TRUE(app.Shows("编程"));
  Shot(app, "levels");
  app.Click("subject_close");

  app.Click("entrance_older");
  app.UntilPage("MainEntrence");
  app.Click("main_entrance_system");
  app.UntilPage("SystemEntrence");
  app.Click("school_primary");
  app.UntilPage("SystemEntranceChoose");
  Shot(app, "older-grades");
  app.Click("older_grade_2_1");
  app.UntilPage("SystemLevel");
  app.Until("一年级(上)·巧算速算");
  Shot(app, "older-courses");
  app.Click("level_close");
  app.Click("choose_close");
  app.Click("system_entrance_close");
  app.Click("main_entrance_topic");
  app.UntilPage("TopicEntrence");
  app.Until("拙政园");
  Shot(app, "older-topics");
}

TEST_P(LumikoCourses, TheMapsHomeAreaEntersTheOwnHomeAndTakesTheMapAlong) {
  App& app = SignedInAtTheHall();
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  app.Click("area_building");
  app.UntilPage("ToWhere");
  EXPECT_TRUE(app.Shows("是否前往【家园区】？"));
  app.Click("to_where_go");
  app.Until([] { return Use<lumiko::SystemLumiko>().isHome; });
  EXPECT_FALSE(host::FindPage("SmallMap")) << "the map goes with the hall it lay over";
  Shot(app, "home-area");
}

TEST_P(LumikoCourses, TheVideoTabListsTheLessonsOfTheStudyDays) {
  App& app = SignedInAtTheHall();
  OpenTheVideoTab(app);
  Shot(app, "videos");
  app.Click("lesson_2");
  app.Until("每天仅可解锁一节新课程哦，请第二天再来吧");
}

// Whichever road of the map leads into a world, old or new, none of the pages on it stays over
// the world entered, or over the next one.
TEST_P(LumikoCourses, NoPageOfTheMapsRoadsStaysOverTheWorldTheyLeadInto) {
  App& app = SignedInAtTheHall();
  lumiko_->Sql(
      "INSERT INTO worlds(wevoraProjectId, name, world, category) VALUES (14312, '竞技区', ?, 0)",
      {lumiko_.PublishWorld("compete")});
  for (const std::int64_t id : {21069, 21093}) {
    const std::string name = fmt::format("course{}", id);
    lumiko_->Sql("INSERT INTO worlds(wevoraProjectId, name, world, category) VALUES (?, ?, ?, 1)",
                 {id, name, lumiko_.PublishWorld(name)});
  }
  struct Road {
    const char* name;
    std::vector<const char*> clicks;
    const char* world;
  };
  const Road roads[] = {
      {"compete", {"entrance_compete", "compete_go", "to_where_go"}, "compete"},
      {"older-compete",
       {"entrance_older", "main_entrance_compete", "older_compete_go", "to_where_go"},
       "compete"},
      {"topic",
       {"entrance_topic", "topic_subject_10", "topic_course_1093", "msgbox_confirm"},
       "course21093"},
      {"older-topic",
       {"entrance_older", "main_entrance_topic", "older_topic_course_21069"},
       "course21069"},
      {"older-system",
       {"entrance_older", "main_entrance_system", "school_primary", "older_grade_2_1",
        "level_course_1001"},
       kCourseWorldName},
  };
  constexpr std::array<std::string_view, 16> kRoadPages = {"SmallMap",
                                                           "SmallMapHomeWorld",
                                                           "ToWhere",
                                                           "TeachMain",
                                                           "TeachCourseware",
                                                           "TeachCourse",
                                                           "ChooseGrade",
                                                           "CompeteEntrence",
                                                           "TopicEntrence",
                                                           "TopicCourse",
                                                           "TopicCourseMsgBox",
                                                           "MainEntrence",
                                                           "OlderCompeteEntrence",
                                                           "SystemEntrence",
                                                           "SystemEntranceChoose",
                                                           "SystemLevel"};
  const auto left = [&] {
    std::vector<std::string_view> open;
    for (const std::string_view page : kRoadPages) {
      if (host::FindPage(page)) open.push_back(page);
    }
    return open;
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    app.Click("ClickSamllMap");
    for (const char* control : road.clicks) app.Click(control);
    app.Until([&] { return InWorld(road.world); });
    app.Advance(1s);
    EXPECT_EQ(left(), std::vector<std::string_view>{});
    Shot(app, fmt::format("road-{}", road.name));
    app.Command("/loadworld 1");
    app.Until([] { return InWorld("hall"); });
    EXPECT_EQ(left(), std::vector<std::string_view>{});
  }
}

// A list asked for one grade that comes after the pupil has gone on to another grade is not shown
// under the other grade's name.
TEST_P(LumikoCourses, ACoursesListThatComesLateStaysWithItsOwnGrade) {
  App& app = SignedInAtTheHall();
  OpenTheCourses(app);
  app.Advance(1s);
  const local::RequestFilter courses{"GET", "/courses/entrance/system"};
  lumiko_->ClearRequests();
  lumiko_->AddFault({.on = courses, .kind = local::Fault::Kind::Hold});
  app.Click("tab_math");
  app.Until([&] { return lumiko_->Requests(courses).size() == 1; });
  GoOnToTheCoursesOf(app, "grade_card_2");
  app.Until("二年级(上)·空间想象");
  lumiko_->ReleaseHeld();
  app.Until([&] { return lumiko_->Requests(courses)[0].status == 200; });
  // The service has answered; its answer may still be on its way to the client.
  app.Until([] { return net::PendingRequestCount() == 0; });
  app.Advance(1s);
  EXPECT_TRUE(app.Shows("二年级(上)·空间想象"));
  EXPECT_FALSE(app.Shows("一年级(上)·巧算速算"));
  Shot(app, "courseware-late");
}

// A list of one grade whose load fails after the pupil has gone on to another grade does not mark
// the other grade's tab as one whose list did not come.
TEST_P(LumikoCourses, ACoursesListThatFailsLateLeavesTheOtherGradesTab) {
  App& app = SignedInAtTheHall();
  OpenTheCourses(app);
  app.Advance(1s);
  const local::RequestFilter firstMath{"GET", "grade=2&semester=1&subject=2"};
  lumiko_->ClearRequests();
  lumiko_->AddFault({.on = firstMath, .kind = local::Fault::Kind::Hold});
  app.Click("tab_math");
  app.Until([&] { return lumiko_->Requests(firstMath).size() == 1; });
  app.Click("tab_chinese");
  GoOnToTheCoursesOf(app, "grade_card_2");
  app.Until("二年级(上)");

  // The held load fails as the service goes away; it comes back before the pupil goes on.
  app.notices.clear();
  lumiko_.Stop();
  app.Until([&] { return !app.notices.empty(); });
  lumiko_.Restart();
  const local::RequestFilter secondMath{"GET", "grade=3&semester=1&subject=2"};
  lumiko_->AddFault({.on = secondMath, .kind = local::Fault::Kind::Hold});
  app.Click("tab_math");
  app.Until([&] { return lumiko_->Requests(secondMath).size() == 1; });
  app.Advance(1s);
  EXPECT_FALSE(app.Shows("课程暂时获取不到，请稍后再试")) << "the first grade's failure";
  lumiko_->ReleaseHeld();
  app.Until("二年级(上)·空间想象");
  EXPECT_FALSE(app.Shows("课程暂时获取不到，请稍后再试"));
}

INSTANTIATE_TEST_SUITE_P(Screens, LumikoCourses, kLumikoScreens, ScreenName);

class LumikoCoursesAway : public CourseSteps, public testing::WithParamInterface<Profile> {
 protected:
  App& SignedInAtTheHall() {
    return CourseSteps::SignedInAtTheHall(ClientSettings(lumiko_, GetParam().touch),
                                          {GetParam().width, GetParam().height});
  }

  void Shot(App& app, std::string_view name) {
    app.Shot(fmt::format("lumiko-courses-away-{}-{}", name, GetParam().name));
  }

  /// How many times the pupil has been told that the service could not be reached.
  static std::int64_t Told(App& app) {
    return std::ranges::count(app.notices, std::string(lumiko::api::kUnreachableNotice));
  }

  /// What the service's wallet holds of a currency for the pupil.
  std::int64_t ServiceWallet(std::int64_t currency) {
    const List rows = lumiko_->Sql(
        "SELECT amount FROM wallets JOIN users ON users.id = wallets.userId "
        "WHERE users.mobile = ? AND currencyId = ?",
        {kMobile, currency});
    return rows.empty() ? 0 : rows[0]["amount"].ToInteger().value_or(0);
  }
};

// The service stops while a pupil earns the awards of a course and records its end, and again as
// she comes back to it: what did not reach the service is told, the totals show what it gave once
// each, the wallet is the service's, and the place she left is offered once the service answers.
TEST_P(LumikoCoursesAway, TheTotalsAndTheResumeHoldWhileTheServiceStopsAndStarts) {
  App& app = SignedInAtTheHall();
  app.Command(fmt::format("/connectLumiko {}", kCourseWorld));
  app.Until(InCourse);
  // No multiplayer server runs here: the course's connection gives up with its notice.
  CloseServerNotice(app);
  app.Command("/goto 20 5 20");
  Run(app, "awardUser(1)");
  app.Until("您获得了10澜苔经验");

  // The second award and the end find no service: she is told, and no totals open.
  lumiko_.Stop();
  const auto before = Told(app);
  Run(app, R"(
    awardUser(2)
    setLearnRecords(2, 5, 5))");
  app.Until([&] { return Told(app) > before; });
  app.Advance(4s);
  EXPECT_FALSE(host::FindPage("TaskSettlement"));
  EXPECT_FALSE(app.Shows("您获得了15澜苔经验"));
  Shot(app, "award-away");

  // Back, the same steps again: the totals hold both awards, each once.
  lumiko_.Restart();
  Run(app, R"(
    awardUser(2)
    setLearnRecords(2, 5, 5))");
  app.Until("您获得了15澜苔经验");
  app.UntilPage("TaskSettlement");
  const auto totals = host::FindPage("TaskSettlement");
  EXPECT_EQ(totals->GetValue("total_exp"), Value(25));
  EXPECT_EQ(totals->GetValue("subject_exp"), Value(10));
  const List props = totals->GetValue("propRows").Items();
  ASSERT_EQ(props.size(), 2U);
  EXPECT_EQ(props[0]["prop_num"], Value(30));
  EXPECT_EQ(props[1]["prop_num"], Value(3));
  app.Until("金币");
  EXPECT_EQ(Wallet(1), ServiceWallet(1));
  Shot(app, "totals");
  // With the service away again, the page closes as ever.
  lumiko_.Stop();
  app.Click("settlement_close");
  app.UntilClosed("TaskSettlement");

  // Entering while the place cannot be read offers nothing; entering once it can offers it.
  lumiko_.Restart();
  app.Command("/loadworld 1");
  app.Until([] { return InWorld("hall"); });
  lumiko_->AddFault({.on = {"GET", "/learn-records/last/12"}, .kind = local::Fault::Kind::Drop});
  const auto beforeEntry = Told(app);
  app.Command(fmt::format("/connectLumiko {}", kCourseWorld));
  app.Until(InCourse);
  app.Until([&] { return Told(app) > beforeEntry; });
  app.Advance(1s);
  EXPECT_FALSE(host::FindPage("CourseLoadTips"));
  app.Command("/loadworld 1");
  app.Until([] { return InWorld("hall"); });
  app.Command(fmt::format("/connectLumiko {}", kCourseWorld));
  app.Until(InCourse);
  app.UntilPage("CourseLoadTips");
  CloseServerNotice(app);
  // The course was ended there: the page says nothing of half a course.
  EXPECT_TRUE(app.Shows("要回到上次在《认识方块》里离开的位置，接着学习吗？"));
  Shot(app, "resume");
  lumiko_.Stop();
  app.Click("resume_continue");
  app.Until([] {
    const host::BlockPos at = Use<host::EntityManager>().GetPlayer()->GetBlockPos();
    return at.x == 20 && at.z == 20;
  });
}

// The place to resume a course at that comes once the pupil has left the course is not offered in
// the world that she went to, where 继续学习 would send her to a place of another world.
TEST_P(LumikoCoursesAway, APlaceThatComesAfterThePupilLeftTheCourseIsNotOffered) {
  App& app = SignedInAtTheHall();
  lumiko_->Sql(
      "INSERT INTO learnRecords(userId, coursewareId, category, currentNode, totalNode, roomId, "
      "position, createdAt) SELECT id, ?, 1, 2, 5, 0, '{\"x\":10240,\"y\":-128,\"z\":10240}', "
      "'2024-03-15 10:00:00' FROM users WHERE mobile = ?",
      {kCourseware, kMobile});
  const local::RequestFilter place{"GET", fmt::format("/learn-records/last/{}", kCourseware)};
  lumiko_->AddFault({.on = place, .kind = local::Fault::Kind::Hold});
  app.Command(fmt::format("/connectLumiko {}", kCourseWorld));
  app.Until(InCourse);
  app.Until([&] { return lumiko_->Requests(place).size() == 1; });
  app.Command("/loadworld 1");
  app.Until([] { return InWorld("hall"); });
  lumiko_->ReleaseHeld();
  app.Until([] { return net::PendingRequestCount() == 0; });
  app.Advance(1s);
  EXPECT_FALSE(host::FindPage("CourseLoadTips")) << "over the hall";

  // Back in the course, the place is offered there; left unanswered, it goes with the course.
  lumiko_->ClearFaults();
  app.Command(fmt::format("/connectLumiko {}", kCourseWorld));
  app.Until(InCourse);
  app.UntilPage("CourseLoadTips");
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("exitWorld");
  app.Until([] { return InWorld("hall"); });
  app.Advance(1s);
  EXPECT_FALSE(host::FindPage("CourseLoadTips")) << "left over the hall";
}

// A course chosen in the catalogue while the service is away is not entered: the pupil is told,
// stays in the hall with the catalogue, and enters it with the same click once the service is back,
// clicked twice or not.
TEST_P(LumikoCoursesAway, ACourseChosenWhileTheServiceIsAwayIsEnteredByTheSameClickOnceItIsBack) {
  App& app = SignedInAtTheHall();
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  app.Click("entrance_teach");
  app.UntilPage("TeachMain");
  app.Until([] {
    const auto page = host::FindPage("TeachMain");
    return page && page->GetValue("cardRows").At(0)["count"] == Value(3);
  });
  app.Click("grade_card_1");
  app.UntilPage("TeachCourseware");
  app.Click("tab_math");
  app.Until("一年级(上)·巧算速算");

  lumiko_.Stop();
  const auto before = Told(app);
  app.Click(fmt::format("course_{}", kCourse));
  app.Until([&] { return Told(app) > before; });
  app.Advance(2s);
  EXPECT_TRUE(InWorld("hall"));
  EXPECT_TRUE(host::FindPage("TeachCourseware") != nullptr);
  Shot(app, "course-away");

  lumiko_.Restart();
  // A second click while the course is on its way enters the same course, once, with its record.
  app.Click(fmt::format("course_{}", kCourse));
  app.Click(fmt::format("course_{}", kCourse));
  app.Until(InCourse);
  int loads = 0;
  const Subscription loaded =
      Use<host::Events>().AddEventListener(host::kWorldLoaded, [&loads](const Value&) { ++loads; });
  app.Advance(3s);
  EXPECT_TRUE(InCourse());
  EXPECT_EQ(loads, 0) << "the course world loaded again";
  EXPECT_FALSE(host::FindPage("TeachCourseware"));
  EXPECT_FALSE(host::FindPage("SmallMap"));
  Shot(app, "course-back");
}

// The video tab's lessons open their pages on a phone as on a desktop: the day's lesson in the
// player, the live class in the browser, upright on a phone.
TEST_P(LumikoCoursesAway, TheVideoTabsLessonsOpenTheirPagesOnEveryProfile) {
  App& app = SignedInAtTheHall();
  OpenTheVideoTab(app);
  app.opened.clear();
  app.Click("lesson_1");
  app.Until([&] { return app.opened.size() == 1; });
  EXPECT_THAT(app.opened[0], testing::HasSubstr("/v-player?url="));
  // The same second's second press is swallowed; the next one's goes.
  app.Advance(2s);
  app.Click("lesson_8");
  app.Until([&] { return app.opened.size() == 2; });
  EXPECT_THAT(app.opened[1], testing::HasSubstr("slug=advanced-live-class"));
  EXPECT_EQ(app.opened[1].find("screenOrientation=portrait") != std::string::npos,
            GetParam().touch);
  Shot(app, "videos");
}

// A pupil who studied on three earlier days and once today: the video tab holds the lessons of
// four days, and the next one waits; a pupil who signs in after her on the same device has only
// the first. The levels that her awards raised show on the levels page, which a second press while
// the first answer is on its way opens once: its X closes it.
TEST_P(LumikoCoursesAway, TheLessonsAndLevelsShownAreThoseOfThePupilSignedIn) {
  App& app = SignedInAtTheHall();
  const auto day = [](int ago) {
    return FormatTime("%Y-%m-%d 09:00:00", ToLocalTime(UnixTime() - ago * 24 * 3600));
  };
  for (const int ago : {0, 0, 1, 2, 5}) {
    lumiko_->Sql(
        "INSERT INTO learnLogs(userId, kind, subjectId, entryAt, leaveAt, createdAt) "
        "SELECT id, 'courseware', 12, ?, ?, 'now' FROM users WHERE mobile = ?",
        {day(ago), day(ago), kMobile});
  }
  for (const auto& [type, exp] : {std::pair(13, 75), std::pair(2, 40)}) {
    lumiko_->Sql(
        "INSERT INTO userLevels(userId, levelType, exp) SELECT id, ?, ? FROM users "
        "WHERE mobile = ?",
        {type, exp, kMobile});
  }
  // Signed in again, as on the next start, with what the service knows of her days.
  ASSERT_TRUE(LogIn(app, kMobile, kPassword));
  const auto locked = [] {
    std::vector<bool> locks;
    for (const Value& row : host::FindPage("VideoCourse")->GetValue("lessonRows").Items()) {
      locks.push_back(row["lock"].IsTruthy());
    }
    return locks;
  };
  OpenTheVideoTab(app);
  EXPECT_EQ(locked(), (std::vector<bool>{false, false, false, false, true, true, true, false}));
  Shot(app, "videos-four-days");
  app.opened.clear();
  app.Click("lesson_4");
  app.Until([&] { return app.opened.size() == 1; });
  EXPECT_THAT(app.opened[0], testing::HasSubstr("4.mp4"));
  app.Click("lesson_5");
  app.Until("每天仅可解锁一节新课程哦，请第二天再来吧");
  app.Click("video_close");
  app.UntilClosed("VideoCourse");
  app.Click("courseware_close");
  app.Click("teach_close");

  const local::RequestFilter levels{"GET", "/users/levels"};
  lumiko_->ClearRequests();
  lumiko_->AddFault({.on = levels, .kind = local::Fault::Kind::Hold, .times = 2});
  app.Click("entrance_levels");
  app.Click("entrance_levels");
  app.Until([&] { return lumiko_->Requests(levels).size() == 2; });
  lumiko_->ReleaseHeld();
  lumiko_->ClearFaults();
  app.UntilPage("Subject");
  app.Until("45/60");
  EXPECT_TRUE(app.Shows("10/60"));
  Shot(app, "levels");
  app.Advance(1s);
  app.Click("subject_close");
  app.UntilClosed("Subject");
  app.Click("map_close");
  app.UntilClosed("SmallMap");

  const std::string other = "13900000122";
  lumiko_.SignUp(other, kPassword);
  ASSERT_TRUE(LogIn(app, other, kPassword));
  OpenTheVideoTab(app);
  EXPECT_EQ(locked(), (std::vector<bool>{false, true, true, true, true, true, true, false}));
  Shot(app, "videos-first-day");
}

// The older entrances opened while the service is away say that their courses did not come,
// rather than that there are none, and show them once the service is back.
TEST_P(LumikoCoursesAway, TheOlderEntrancesSayWhatDidNotComeWhileTheServiceIsAway) {
  App& app = SignedInAtTheHall();
  app.Click("ClickSamllMap");
  app.Click("entrance_older");
  app.UntilPage("MainEntrence");
  lumiko_.Stop();
  app.Click("main_entrance_topic");
  app.UntilPage("TopicEntrence");
  app.Until("课程暂时获取不到，请稍后再试");
  EXPECT_FALSE(app.Shows("这个学科还没有专题课"));
  Shot(app, "older-topics-away");
  app.Click("older_topic_close");
  app.Click("main_entrance_system");
  app.Click("school_primary");
  app.UntilPage("SystemEntranceChoose");
  app.Until("课程数量暂时获取不到，请稍后再试");
  EXPECT_FALSE(ShownControl(app, "older_grade_2_1")->enabled);
  Shot(app, "older-grades-away");
  app.Click("choose_close");

  lumiko_.Restart();
  app.Click("school_primary");
  app.UntilPage("SystemEntranceChoose");
  app.Until([&] { return ShownControl(app, "older_grade_2_1")->enabled; });
  EXPECT_FALSE(app.Shows("课程数量暂时获取不到，请稍后再试"));
  app.Click("choose_close");
  app.Click("system_entrance_close");
  app.Click("main_entrance_topic");
  app.UntilPage("TopicEntrence");
  app.Until("拙政园");
  EXPECT_FALSE(app.Shows("课程暂时获取不到，请稍后再试"));
}

// The older course list of a grade with more courses than one page holds: its pager is as large
// as the page's other buttons, so that a finger finds it at 1024x768 too, and leads to the rest.
TEST_P(LumikoCoursesAway, TheOlderCourseListsPagerIsAsLargeAsItsButtons) {
  App& app = SignedInAtTheHall();
  lumiko_->Sql(
      "INSERT INTO cataloguePackages(id, kind, grade, semester, subject, name, sort) "
      "VALUES (900, 'system', 5, 2, 2, '四年级(下)系统课', 900)");
  for (int i = 1; i <= 10; ++i) {
    lumiko_->Sql(
        "INSERT INTO catalogueCourses(id, packageId, name, wevoraProjectId, isOpen, sort) "
        "VALUES (?, 900, ?, ?, 1, ?)",
        {9000 + i, fmt::format("四年级(下)·第{}课", i), 29000 + i, i});
  }
  app.Click("ClickSamllMap");
  app.Click("entrance_older");
  app.Click("main_entrance_system");
  app.Click("school_primary");
  app.UntilPage("SystemEntranceChoose");
  // A button is at least as tall as the grades' own, half that of the page's close.
  const auto tallEnough = [&](std::string_view name, std::string_view than) {
    const auto button = ShownControl(app, name);
    const auto other = ShownControl(app, than);
    EXPECT_TRUE(button && other) << name;
    if (button && other) {
      EXPECT_GE(button->rect.height, other->rect.height / 2) << name;
      EXPECT_GE(button->rect.height, 36) << name;
    }
  };
  tallEnough("older_grades_next", "choose_close");
  app.Click("older_grades_next");
  app.Until([&] { return ShownControl(app, "older_grade_5_2").has_value(); });
  Shot(app, "older-grades-page-2");
  app.Click("older_grade_5_2");
  app.UntilPage("SystemLevel");
  const auto names = [] {
    std::vector<std::string> shown;
    for (const Value& row : host::FindPage("SystemLevel")->GetValue("courseRows").Items()) {
      shown.push_back(row["name"].TextOr());
    }
    return shown;
  };
  app.Until([&] { return names().size() == 8; });
  EXPECT_THAT(names(), testing::Not(testing::Contains("四年级(下)·第10课")));
  tallEnough("level_next", "level_close");
  Shot(app, "older-courses-page-1");
  app.Click("level_next");
  app.Until([&] { return std::ranges::count(names(), "四年级(下)·第10课") == 1; });
  EXPECT_TRUE(app.Shows("2 / 2"));
  EXPECT_FALSE(ShownControl(app, "level_next")->enabled);
  Shot(app, "older-courses-page-2");
  app.Click("level_previous");
  app.Until([&] { return names().size() == 8; });
}

// A finger that drags across a list of courses longer than its page scrolls it, and enters no
// course that it began on; a tap then enters one of those that were below.
TEST_P(LumikoCoursesAway, AFingerScrollsACourseListAndEntersNothingOnTheWay) {
  App& app = SignedInAtTheHall();
  app.Click("ClickSamllMap");
  app.Click("entrance_topic");
  app.Click("topic_subject_1");
  app.UntilPage("TopicCourse");
  app.Until("楷书小屋");
  app.Advance(1s);
  std::vector<gui::Control> tiles;
  for (gui::Control& control : Use<gui::Screen>().Root().ListControls()) {
    if (control.name.starts_with("topic_course_")) tiles.push_back(control);
  }
  ASSERT_EQ(tiles.size(), 5U);
  const gui::Control first = tiles.front();
  const gui::Control last = tiles.back();
  // Below the list's edge, the last row shows nothing of its buttons.
  EXPECT_TRUE(last.rect.IsEmpty());
  const auto lastNow = [&] { return ShownControl(app, last.name)->rect; };

  using Type = gui::TouchEvent::Type;
  gui::Screen& screen = Use<gui::Screen>();
  const gui::Point from = first.rect.Center();
  const auto drag = [&](std::initializer_list<double> heights) {
    screen.Touch(Type::Down, 1, from);
    double at = 0;
    for (const double height : heights) {
      for (int step = 1; step <= 10; ++step) {
        screen.Touch(Type::Update, 1, {from.x, from.y - at - (height - at) * step / 10});
        app.Advance(16ms);
      }
      at = height;
    }
    screen.Touch(Type::Up, 1, {from.x, from.y - at});
    app.Advance(1s);
  };
  // Along and back: the list is where it was, and the course under the finger is not entered.
  drag({60, 0});
  EXPECT_FALSE(host::FindPage("TopicCourseMsgBox")) << "the course under the finger was entered";
  EXPECT_TRUE(lastNow().IsEmpty());
  drag({200});
  EXPECT_FALSE(host::FindPage("TopicCourseMsgBox")) << "the course under the finger was entered";
  ASSERT_FALSE(lastNow().IsEmpty());
  Shot(app, "topics-scrolled");

  const gui::Point below = lastNow().Center();
  screen.Touch(Type::Down, 1, below);
  screen.Touch(Type::Up, 1, below);
  app.UntilPage("TopicCourseMsgBox");
}

// A task's 前往 leads through the teleport popup into its area; the task list stays open there, so
// that a task finished by coming (the home's visit among them) can be claimed at once.
TEST_P(LumikoCoursesAway, ATasksWayLeadsIntoItsAreaWhereTheTaskListStaysOpen) {
  App& app = SignedInAtTheHall();
  lumiko_->Sql(
      "INSERT INTO worlds(wevoraProjectId, name, world, category) VALUES (15855, '体系区', ?, 0)",
      {lumiko_.PublishWorld("teaching-area")});
  Use<lumiko::TaskSystem>().GetTask();
  app.Until([] { return !Use<lumiko::TaskSystem>().Goal().empty(); });
  app.Click("ClickTask");
  app.Click("tab_plan");
  app.Until("学习3节体系课");
  app.Click("task_14");
  app.UntilPage("ToWhere");
  EXPECT_TRUE(app.Shows("是否前往【体系区】？"));
  app.Click("to_where_go");
  app.Until([] { return InWorld("teaching-area"); });
  app.Advance(1s);
  EXPECT_TRUE(host::FindPage("TaskSystem"));
  EXPECT_TRUE(app.Shows("学习3节体系课"));
  Shot(app, "task-way");
}

// A course page left open while it says that what it shows found no service shows it by itself
// once the service is back, with no press and no second word of the failure, and asks once while
// a slow answer is on its way.
TEST_P(LumikoCoursesAway, ACoursePageLeftOpenWithoutWhatItShowsFillsOnceTheServiceIsBack) {
  App& app = SignedInAtTheHall();
  lumiko_->Sql(
      "INSERT INTO userLevels(userId, levelType, exp) SELECT id, 2, 75 FROM users WHERE mobile = ?",
      {kMobile});
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  struct Case {
    const char* shot;
    std::vector<const char*> clicks;
    const char* page;
    const char* missing;
    const char* asked;
    std::function<bool()> came;
    /// The pages that led there, closed after it.
    std::vector<const char*> under;
  };
  const Case cases[] = {
      {"subject-levels-by-itself",
       {"entrance_levels"},
       "Subject",
       "等级暂时获取不到",
       "/users/levels",
       [&] { return app.Shows("45/60"); },
       {}},
      {"older-grades-by-itself",
       {"entrance_older", "main_entrance_system", "school_primary"},
       "SystemEntranceChoose",
       "课程数量暂时获取不到，请稍后再试",
       "/coursewares/by-grade",
       [&] { return ShownControl(app, "older_grade_2_1")->enabled; },
       {"SystemEntrence", "MainEntrence"}},
  };
  for (const Case& shown : cases) {
    SCOPED_TRACE(shown.page);
    lumiko_.Stop();
    const auto before = Told(app);
    for (const char* control : shown.clicks) app.Click(control);
    app.UntilPage(shown.page);
    app.Until(shown.missing);
    app.Until([&] { return Told(app) > before; });
    Shot(app, shown.shot);
    const std::vector<std::string> told = app.notices;

    lumiko_.Restart();
    AskedOnceWhileTheAnswerIsSlow(app, lumiko_, shown.asked);
    app.Until([&] {
      app.Advance(1s);
      return shown.came();
    });
    EXPECT_FALSE(app.Shows(shown.missing));
    EXPECT_EQ(app.notices, told) << "told again of the failure";
    Shot(app, std::string(shown.shot) + "-back");
    host::ClosePage(shown.page);
    app.UntilClosed(shown.page);
    for (const char* page : shown.under) host::ClosePage(page);
  }
}

// The grade map opened while the service is away says that it has no counts, and counts its cards
// once the service answers again for a grade's courses, while the map is still open under them.
TEST_P(LumikoCoursesAway, TheGradeMapCountsItsCardsOnceTheServiceAnswersAgain) {
  App& app = SignedInAtTheHall();
  lumiko_.Stop();
  app.Click("ClickSamllMap");
  app.UntilPage("SmallMap");
  app.Click("entrance_teach");
  app.UntilPage("TeachMain");
  app.Until("课程数量暂时获取不到，请稍后再试");
  app.Click("grade_card_1");
  app.UntilPage("TeachCourseware");
  app.Until("课程暂时获取不到，请稍后再试");

  lumiko_.Restart();
  app.Click("tab_math");
  app.Until("一年级(上)·巧算速算");
  app.Click("courseware_close");
  app.UntilClosed("TeachCourseware");
  app.Until([] {
    const auto page = host::FindPage("TeachMain");
    return page && page->GetValue("cardRows").At(0)["count"] == Value(3);
  });
  app.Advance(1s);
  EXPECT_FALSE(app.Shows("课程数量暂时获取不到，请稍后再试"));
  Shot(app, "grade-map-back");
}

// While a course's world comes, its progress stands over the catalogue that led to it, where the
// pupil sees it and can cancel it, rather than hidden under the catalogue's live buttons; cut off
// by the service going away, the course is not entered and the catalogue takes the press again.
TEST_P(LumikoCoursesAway, TheProgressOfACoursesWorldStandsOverTheCatalogue) {
  App& app = SignedInAtTheHall();
  OpenTheCourses(app);
  app.Click("tab_math");
  app.Until("一年级(上)·巧算速算");
  const local::RequestFilter world{"GET", fmt::format("/assets/{}.zip", kCourseWorldName)};
  lumiko_->AddFault({.on = world, .kind = local::Fault::Kind::Hold});
  app.Click(fmt::format("course_{}", kCourse));
  app.Until([&] { return lumiko_->Requests(world).size() == 1; });
  app.UntilPage("DownloadWorld");
  app.Advance(1s);
  const std::vector<std::string> faults = app.LayoutFaults();
  EXPECT_TRUE(faults.empty()) << fmt::format("{}", fmt::join(faults, "\n"));
  EXPECT_TRUE(app.GetDriver().Find("cancel")) << "the progress's cancel is within reach";
  EXPECT_FALSE(app.GetDriver().Find(fmt::format("course_{}", kCourse))) << "under the progress";
  Shot(app, "course-progress");

  lumiko_.Stop();
  app.Until([&] {
    app.Advance(1s);
    return !host::FindPage("DownloadWorld");
  });
  app.Until("无法获取世界，请检查网络后重试");
  EXPECT_TRUE(InWorld("hall"));
  Shot(app, "course-progress-cut");
  app.Click("确定");
  lumiko_.Restart();
  app.Click(fmt::format("course_{}", kCourse));
  app.Until(InCourse);
}

// A course's totals come a moment after its end: a child who changes account meanwhile leaves
// them behind, and neither the sign-in page nor the next child's course shows them.
TEST_P(LumikoCoursesAway, TheTotalsOfACourseEndedJustBeforeAChangeOfAccountStayBehind) {
  App& app = SignedInAtTheHall();
  app.Command(fmt::format("/connectLumiko {}", kCourseWorld));
  app.Until(InCourse);
  CloseServerNotice(app);
  app.Command("/goto 20 5 20");
  Run(app, R"(
    awardUser(1)
    setLearnRecords(2, 5, 5))");
  app.Until("您获得了10澜苔经验");
  ASSERT_FALSE(host::FindPage("TaskSettlement"));
  app.Key("Escape");
  app.UntilPage("EscFramePage");
  app.Click("changeAccount");
  app.UntilPage("MainLogin");
  app.Advance(4s);
  EXPECT_FALSE(host::FindPage("TaskSettlement"));
  EXPECT_FALSE(Use<lumiko::TaskSettlement>().allAward.has_value());
}

INSTANTIATE_TEST_SUITE_P(Profiles, LumikoCoursesAway, kEveryProfile, ProfileName);

}  // namespace
}  // namespace tovimar::test

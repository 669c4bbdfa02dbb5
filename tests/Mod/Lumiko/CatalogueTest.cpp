/*
 * Runs the course pages and the map against a test service whose packages and courses the tests
 * write straight into its database. The tests cover what each page asks for, how the answer is
 * sorted into tabs, pages and indexes, and what stays on screen when the service answers with an
 * error. Some pages load in the background, so those tests wait with RunUntil, while other calls
 * are checked as soon as they return. The pages are shared objects reached through Use, so the
 * order of calls within a test matters.
 */
#include "Mod/Lumiko/cellar/GUI/CourseLoadTips/CourseLoadTips.h"
#include "Mod/Lumiko/cellar/GUI/FastEntrence/SystemEntrence.h"
#include "Mod/Lumiko/cellar/GUI/FastEntrence/TopicEntrence.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/FastEntrence.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/TeachCourses/TeachCourses.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/TopicCourse.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/Popup/ToWhere.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/SmallMap.h"
#include "Mod/Lumiko/cellar/GUI/Subject.h"
#include "Mod/Lumiko/cellar/GUI/TaskSettlement/TaskSettlement.h"
#include "Mod/Lumiko/cellar/GUI/VideoCourse/VideoCourse.h"
#include "Mod/Lumiko/cellar/UserConsole/CourseWorld.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "host/core/Events.h"
#include "host/core/Notices.h"
#include "host/online/UserRecord.h"
#include "host/ui/PageManager.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::test {
namespace {

using namespace lumiko;

constexpr char kMobile[] = "13900000122";
constexpr char kPassword[] = "catalogue-122";

class CatalogueTest : public LumikoTest {
 protected:
  // The test account's token is stored where the client keeps it, and the request log is then
  // emptied so that Paths sees only what the test itself causes.
  void SetUp() override {
    LumikoTest::SetUp();
    const std::string token = SignUp(kMobile, kPassword);
    Use<host::UserRecord>().lumikoToken = token;
    lumiko_->ClearRequests();
  }

  /// A package of `kind` with courses, open as `open` says; gives its id.
  std::int64_t AddPackage(std::string kind, std::int64_t grade, std::int64_t semester,
                          std::int64_t subject, const std::vector<bool>& open) {
    // One above the highest id, or 1 in an empty table. The id is also the sort value, so packages
    // are sorted in the order they were added.
    const std::int64_t id =
        lumiko_->Sql("SELECT COALESCE(MAX(id), 0) + 1 AS id FROM cataloguePackages")[0]["id"]
            .ToInteger()
            .value_or(1);
    lumiko_->Sql(
        "INSERT INTO cataloguePackages(id, kind, grade, semester, subject, name, sort) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {id, kind, grade, semester, subject, "包" + std::to_string(id), id});
    for (std::size_t i = 0; i < open.size(); ++i) {
      // Course ids are built from the package: the third course of package 4 gets id 402 and
      // project 50402. This holds for up to 100 courses in a package; one more would take the
      // first id of the next package.
      lumiko_->Sql(
          "INSERT INTO catalogueCourses(id, packageId, name, wevoraProjectId, isOpen, sort) "
          "VALUES (?, ?, ?, ?, ?, ?)",
          {id * 100 + static_cast<std::int64_t>(i), id, "课" + std::to_string(i),
           50000 + id * 100 + static_cast<std::int64_t>(i), open[i] ? 1 : 0,
           static_cast<std::int64_t>(i)});
    }
    return id;
  }

  // Empties the catalogue so that counts depend only on what the test adds. Courses go before the
  // packages they point to.
  void Replace() {
    lumiko_->Sql("DELETE FROM catalogueCourses");
    lumiko_->Sql("DELETE FROM cataloguePackages");
  }

  // Gives the requests whose target contains the part, in the order the service logged them and
  // with the query as sent, so a test can check parameters and count calls.
  std::vector<std::string> Paths(std::string_view part) {
    std::vector<std::string> paths;
    for (const auto& request : lumiko_->Requests()) {
      const std::string target =
          request.rawQuery.empty() ? request.rawPath : request.rawPath + "?" + request.rawQuery;
      if (target.find(part) != std::string::npos) paths.push_back(target);
    }
    return paths;
  }

  std::vector<std::string> Toasts() {
    std::vector<std::string> texts;
    for (const host::Notice& notice : Use<host::Notices>().Shown()) texts.push_back(notice.text);
    return texts;
  }
};

TEST_F(CatalogueTest, PlacesPageDotsAndIconsAsTheGradeMapDrawsThem) {
  const auto xs = [](std::int64_t count, std::int64_t distance, std::int64_t width) {
    std::vector<std::int64_t> placed;
    for (const Value& dot : TeachCourses::GetPagePoints(count, distance, width)) {
      // A dot without a readable x turns into -1, which no expected list contains.
      placed.push_back(dot["x"].ToInteger().value_or(-1));
    }
    return placed;
  };
  EXPECT_EQ(xs(4, 30, 300), (std::vector<std::int64_t>{90, 120, 150, 180}));
  // Three dots 30 apart start at 105 in a width of 300 but at 135 in 330: 30 more in width moves
  // them by the full 30, not by half of it.
  EXPECT_EQ(xs(3, 30, 300), (std::vector<std::int64_t>{105, 135, 165}));
  EXPECT_EQ(xs(3, 30, 330), (std::vector<std::int64_t>{135, 165, 195}));
  EXPECT_TRUE(xs(0, 30, 300).empty());
  // The icon number may be a text or a number.
  EXPECT_EQ(TeachCourses::GetTeachCoursesIconPathStr("2"),
            "lumiko/image/textures/smallmap/teach/mainicons.png#369 48 101 102");
  EXPECT_EQ(TeachCourses::GetTeachCoursesIconPathStr(5),
            "lumiko/image/textures/smallmap/teach/mainicons.png#1027 105 24 24");
  // An unknown sprite name gives an empty path, not a broken one.
  EXPECT_EQ(TopicCourse::GetIconUrl("comm_btn_close.png"), "");
  EXPECT_NE(TopicCourse::GetIconUrl("common_btn_confirm.png"), "");

  // A resumed place inside the first region is the block's, less half a block.
  const math::Vec3 block = CourseLoadTips::ConvertWorldPosToPlayerPos(20.5, 5, 30.25);
  EXPECT_DOUBLE_EQ(block.x, 20);
  EXPECT_DOUBLE_EQ(block.y, 4.5);
  EXPECT_DOUBLE_EQ(block.z, 29.75);
  const math::Vec3 far = CourseLoadTips::ConvertWorldPosToPlayerPos(600, 0, 0);
  EXPECT_DOUBLE_EQ(far.x, 599.5);
}

TEST_F(CatalogueTest, TheGradeMapCountsCardsAndSkipsGradesItDoesNotShow) {
  Replace();
  // The catalogue counts grades one higher than the map: grade 4 here is the third school year,
  // checked below as grade 3 with "三年级(下)".
  AddPackage("system", 4, 2, 1, std::vector<bool>(7, true));
  AddPackage("system", 2, 1, 2, {true, false, true, true, true, true});
  AddPackage("system", 8, 1, 2, {true});  // the seventh school year: no card
  TeachCourses& teach = Use<TeachCourses>();
  teach.GetGradeList({});
  ASSERT_TRUE(RunUntil([&] { return teach.grade_list[8].count == 7; }));
  EXPECT_EQ(teach.grade_list[8].grade, 3);
  EXPECT_EQ(teach.grade_list[8].semester, 2);
  EXPECT_EQ(teach.grade_list[8].desc, "三年级(下)");
  // Six courses were added for this card and one is closed, so five count.
  EXPECT_EQ(teach.grade_list[0].count, 5);

  // The clicked tab counts from 1 while the subjects list counts from 0, so tab 2 is filled at
  // index 1.
  teach.courseware_last_click_index = 2;
  teach.GetCoursewares(2, 1, 2);
  ASSERT_TRUE(RunUntil([&] { return !teach.subjects[1]["course"].Items().empty(); }));
  EXPECT_EQ(
      Paths("/courses/entrance/system"),
      std::vector<std::string>{"/api/game/courses/entrance/system?grade=2&semester=1&subject=2"});
  const Value first = teach.subjects[1]["course"].At(0);
  EXPECT_EQ(first["file_url"], first["cover_file"]["file_url"]);
  EXPECT_TRUE(teach.subjects[0]["course"].Items().empty()) << "only the asked tab";
  // The course is searched in the clicked tab only, which is why the same id finds nothing once
  // the clicked index changes to 1.
  const auto found = teach.GetCoursewareUniqueness(first["id"]);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->second, first["wevora_project_id"]);
  teach.courseware_last_click_index = 1;
  EXPECT_FALSE(teach.GetCoursewareUniqueness(first["id"])) << "another tab's course";

  // A failed reload shows a red notice and leaves the five courses of the earlier answer in place.
  lumiko_->AddFault({.on = {"GET", "/api/game/courses/entrance/system"}, .status = 500});
  teach.GetCoursewares(2, 1, 2);
  ASSERT_TRUE(RunUntil([&] { return !Toasts().empty(); }));
  EXPECT_EQ(Use<host::Notices>().Shown().back().color, "#FF0000");
  EXPECT_EQ(teach.subjects[1]["course"].Items().size(), 5U) << "kept";
}

TEST_F(CatalogueTest, TheGradeChooserSharesItsRecordsAndTheRecommendedTabFillsThinking) {
  Replace();
  AddPackage("system", 8, 2, 2, {true, true, true});
  AddPackage("system", 4, 1, 2, {true, true});
  AddPackage("system", 4, 1, 2, {true});
  // Unlike the map above, this chooser has its answer when the call returns, so nothing here
  // waits.
  FastEntrence& entrance = Use<FastEntrence>();
  EXPECT_TRUE(entrance.Stage(1).empty()) << "until the first load";
  entrance.GetGradeInfo();
  // The package was stored under grade 8 and is found as school grade 7. The same count shows
  // through the stage list, which reaches the record by pointer.
  EXPECT_EQ(entrance.Grade(7, 2).count, 3);
  EXPECT_EQ(entrance.Stage(3).at(1)->name, "初一(下)");
  EXPECT_EQ(entrance.Stage(3).at(1)->count, 3);

  // Index 0 is the recommended tab: it asks for subject 2, and its courses are found under 2 while
  // 0 stays empty.
  entrance.GetSubjects(entrance.Grade(3, 1), 0);
  EXPECT_EQ(Paths("/entrance/system").back(),
            "/api/game/coursewares/entrance/system?grade=4&semester=1&subject=2&");
  EXPECT_EQ(entrance.Courses(2).size(), 3U) << "two packages, in order";
  EXPECT_TRUE(entrance.Courses(0).empty());

  // The index may come as a text. Left out it is 1, so the 2 chosen before does not carry over.
  entrance.ShowPopupPage(1, "2");
  EXPECT_EQ(entrance.nowGradeIndex, 2);
  entrance.ShowPopupPage(1);
  EXPECT_EQ(entrance.nowGradeIndex, 1);

  entrance.ShowPage(1);
  entrance.ClosePage(1);
  EXPECT_EQ(entrance.Courses(2).size(), 3U) << "kept when no course page is closed";
  // Once the course page has been shown, closing it drops the loaded courses, so the next opening
  // cannot show old ones.
  entrance.ShowCoursePage(1);
  entrance.ClosePage(2);
  EXPECT_TRUE(entrance.Courses(2).empty());
  EXPECT_FALSE(host::FindPage("TeachCourse"));
}

TEST_F(CatalogueTest, TopicCoursesListOpenCoursesByPackageUnderTheTabThatAsked) {
  Replace();
  AddPackage("topic", 0, 0, 13, {true, false, true, true, true, true, true});
  AddPackage("topic", 0, 0, 13, {false});
  TopicCourse& topic = Use<TopicCourse>();
  topic.GetCourseAPI();
  EXPECT_TRUE(Paths("/entrance/topic").empty()) << "no subject yet";

  topic.ShowPage("13");
  EXPECT_EQ(topic.lastClickIndex, 10);
  EXPECT_TRUE(topic.GetCourse(13, 0).empty()) << "loading";
  // The answer is kept under the tab index 10 that asked for it, not under the subject 13.
  ASSERT_TRUE(RunUntil([&] { return topic.coursesInfo.contains(10); }));
  const List all = topic.GetCourse(13, 0);
  std::vector<std::int64_t> indexes;
  for (const Value& course : all) indexes.push_back(course["index"].ToInteger().value_or(-1));
  // The index is the place in the package, counted from 1 with closed courses included, modulo 6.
  // The open courses stand at places 1, 3, 4, 5, 6 and 7, which gives 1, 3, 4, 5, 0 and 1.
  EXPECT_EQ(indexes, (std::vector<std::int64_t>{1, 3, 4, 5, 0, 1}));
  // One entry for all courses and one for each of the two packages, even the one without an open
  // course.
  EXPECT_EQ(topic.GetClassiFications().size(), 3U);
  EXPECT_TRUE(topic.GetCourse(13, 2).empty()) << "a package with nothing open";
  EXPECT_TRUE(topic.GetCourse(13, 3).empty());

  topic.ShowPage(11);
  EXPECT_EQ(topic.lastClickIndex, 10) << "no tab has subject 11";
  EXPECT_TRUE(topic.coursesInfo.empty()) << "every opening starts anew";
}

TEST_F(CatalogueTest, OlderCourseListsPageByEightAndProbeTheWholeList) {
  Replace();
  AddPackage("system", 3, 1, 2, std::vector<bool>(19, true));
  AddPackage("system", 3, 1, 1, {true, false, true});
  SystemLevelPage& level = Use<SystemLevelPage>();
  // Nineteen courses at eight to a page make pages of 8, 8 and 3.
  for (const auto& [page, size] : {std::pair{1, 8U}, {2, 8U}, {3, 3U}}) {
    level.page = page;
    const auto items = level.GetLevels(3, 1, 2);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), size);
  }
  // The index starts at 0 on each page, so the last of the three courses on page 3 has 2.
  EXPECT_EQ(level.GetLevels(3, 1, 2)->back()["index"], Value(2));
  level.page = 4;
  // A page past the end gives no value rather than an empty list, and the total of 19 stays known.
  EXPECT_FALSE(level.GetLevels(3, 1, 2));
  EXPECT_EQ(level.total_courses, 19);
  level.page = 1;
  const auto chinese = level.GetLevels(3, 1, 1);
  EXPECT_EQ(chinese->at(1)["index"], Value(1)) << "a closed course takes no slot";

  // Opened on page 2, the subject with two courses keeps its tab; the pager counts the shown list,
  // not the last subject probed.
  AddPackage("system", 3, 1, 6, {true, true});
  level.ShowPage(true, 3, 1, 2);
  std::vector<std::int64_t> shown;
  for (const Value& tab : level.subjects) {
    if (tab["show"].IsTruthy()) shown.push_back(tab["subject_id"].ToInteger().value_or(0));
  }
  // Tabs are shown only for subjects that have courses; subject 2 has two tabs and so appears
  // twice.
  EXPECT_EQ(shown, (std::vector<std::int64_t>{2, 1, 2, 6}));
  EXPECT_EQ(level.total_courses, 19);
  const auto page = host::FindPage("SystemLevel");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetValue("page_count"), Value(3));
  EXPECT_EQ(page->GetValue("courseRows").Items().size(), 8U);

  lumiko_->AddFault({.on = {"GET", "/api/game/coursewares/entrance/topic"}, .status = 500});
  EXPECT_FALSE(TopicEntrencePage::GetCourse(10));
}

TEST_F(CatalogueTest, TheMapAndItsPopupStaySingleAndTheHomeAreaLeavesNoMapOverTheHome) {
  // Counts only pages that are open now, so a page that was closed but is still listed does not
  // distort the result.
  const auto open = [](std::string_view name) {
    return std::ranges::count_if(Use<host::PageManager>().Pages(), [name](const auto& page) {
      return page->IsOpen() && page->Name() == name;
    });
  };
  // Lives to the end of the test, so it is still there when the world-loaded event is sent below.
  Lifetime seams;
  SmallMap& map = Use<SmallMap>();
  map.StaticInit(seams);
  map.ShowPage();
  map.ShowPage();
  map.ShowHomeWorldPage();
  map.ShowHomeWorldPage();
  EXPECT_EQ(open("SmallMap"), 1);
  EXPECT_EQ(open("SmallMapHomeWorld"), 1);

  ToWhere& popup = Use<ToWhere>();
  // The destination id comes as a text and is stored as a number.
  popup.ShowPage("竞技区", "14312");
  EXPECT_EQ(popup.ToWhereName, "竞技区");
  EXPECT_EQ(popup.ToWhereId, 14312);
  // The second call reuses the open popup and replaces both fields: the number 5 becomes the name
  // "5", and "far" is no id, so the earlier 14312 must not survive.
  popup.ShowPage(5, "far");
  EXPECT_EQ(open("ToWhere"), 1);
  EXPECT_EQ(popup.ToWhereName, "5");
  EXPECT_FALSE(popup.ToWhereId);
  popup.Confirm();
  EXPECT_EQ(open("ToWhere"), 1) << "no destination: the confirm does nothing";

  // The home area is entered by the home manager, not by the course command; the map goes with
  // the world it lay over once the home has loaded.
  popup.ShowPage("家园区", CourseWorld::kMyHomeWorld);
  popup.Confirm();
  EXPECT_EQ(open("ToWhere"), 0);
  // Confirming closes only the popup; the map stays until the world has loaded.
  EXPECT_EQ(open("SmallMap"), 1);
  Use<host::Events>().DispatchEvent(host::kWorldLoaded);
  EXPECT_EQ(open("SmallMap"), 0);
  EXPECT_EQ(open("SmallMapHomeWorld"), 0);
  EXPECT_EQ(open("ToWhere"), 0);
}

TEST_F(CatalogueTest, TheResumePromptFitsTheRoomAndClearsTheTotalsOfCourses) {
  Use<TaskSettlement>().allAward.emplace();
  Use<SystemLumiko>().Coursewares = Record{{"id", 12}, {"category", 3}};
  Use<CourseLoadTips>().OnWorldLoaded();
  // Gives a request that should not be sent the time to show up before its absence is checked.
  Settle();
  EXPECT_TRUE(Paths("/learn-records").empty());
  EXPECT_TRUE(Use<TaskSettlement>().allAward);

  const Value user = lumiko_->Sql("SELECT id FROM users")[0]["id"];
  Use<SystemLumiko>().Coursewares = Record{{"id", 12}, {"category", 1}};
  Use<SystemLumiko>().LiveLessonData = Record{{"id", 12}};
  // The resume prompt opens for a record with room 0 or with the id of the current live lesson,
  // 12, but not for room 15. Earlier rows stay in the table, so the last round also shows that an
  // older matching record does not open it.
  for (const auto& [room, opens] : {std::pair{0, true}, {12, true}, {15, false}}) {
    lumiko_->Sql(
        "INSERT INTO learnRecords(userId, coursewareId, roomId, position, createdAt) "
        "VALUES (?, 12, ?, '{\"x\":3,\"y\":4,\"z\":5}', 'now')",
        {user, room});
    // Closes the prompt of the round before, which would otherwise be taken for a new one.
    Use<CourseLoadTips>().CloseWindow();
    lumiko_->ClearRequests();
    Use<CourseLoadTips>().OnWorldLoaded();
    // The totals are cleared at once, before the service has answered.
    EXPECT_FALSE(Use<TaskSettlement>().allAward);
    ASSERT_TRUE(RunUntil([&] { return !lumiko_->Requests().empty(); }));
    Settle();
    // The prompt opens a few frames after the answer, later on a loaded machine.
    if (opens) {
      EXPECT_TRUE(RunUntil([] { return host::FindPage("CourseLoadTips") != nullptr; }));
    }
    // For room 15 these frames give a wrongly opened prompt the chance to appear.
    RunFrames(3);
    EXPECT_EQ(host::FindPage("CourseLoadTips") != nullptr, opens) << "room " << room;
  }
}

TEST_F(CatalogueTest, VideoLessonsOpenOneADayAndTheLiveClassAlways) {
  Use<Store>().Set(keys::kUserInfo, Record{{"study_days", 0}});
  VideoCourse& video = Use<VideoCourse>();
  video.GetList();
  // A lesson opens once its index is no greater than the days studied: with 0 days only the first
  // is open, with 5 days index 5 is open and 6 is not.
  EXPECT_FALSE(video.List[0].lock);
  EXPECT_TRUE(video.List[1].lock);
  // The click counts from 1, so 2 is the locked lesson at index 1, which shows a notice.
  video.ClickJumpTo(2);
  EXPECT_EQ(Toasts().back(), "每天仅可解锁一节新课程哦，请第二天再来吧");
  Use<Store>().Set(keys::kUserInfo, Record{{"study_days", 5}});
  video.GetList();
  EXPECT_FALSE(video.List[5].lock);
  EXPECT_TRUE(video.List[6].lock);
  Use<Store>().Set(keys::kUserInfo, Record{{"study_days", 9}});
  video.GetList();
  EXPECT_FALSE(video.List[6].lock);
  // By the rule of days, index 7 would be open with 9 days, but it stays locked.
  EXPECT_TRUE(video.List[7].lock) << "the live class is never released";
  EXPECT_TRUE(video.List[2].url.ends_with("/uploads/lessons/NewLessons/brindle/3.mp4"));
}

TEST_F(CatalogueTest, SubjectLevelsComeFromAwardsAndAFailureStillOpensThePage) {
  const Value user = lumiko_->Sql("SELECT id FROM users")[0]["id"];
  // Level type 13 belongs to the fourth subject; the other subjects have no row and stay at level
  // 1.
  lumiko_->Sql("INSERT INTO userLevels(userId, levelType, exp) VALUES (?, 13, 195)", {user});
  SubjectPage& subjects = Use<SubjectPage>();
  subjects.ShowPage();
  ASSERT_TRUE(RunUntil([] { return host::FindPage("Subject") != nullptr; }));
  // 30 + 60 + 90 take three levels; 15 of the next 120 remain.
  EXPECT_EQ(subjects.subject_list[3].level, "4级");
  EXPECT_EQ(subjects.subject_list[3].percent, 0.125);
  EXPECT_EQ(subjects.subject_list[0].level, "1级");

  // The page has to be closed first, or the wait below would find this one and end before the
  // second answer.
  host::FindPage("Subject")->CloseWindow();
  lumiko_->AddFault({.on = {"GET", "/api/game/users/levels"}, .status = 500});
  subjects.ShowPage();
  ASSERT_TRUE(RunUntil([] { return host::FindPage("Subject") != nullptr; }));
  // After a failure the levels fall back to 1 instead of keeping the earlier ones, and a notice is
  // shown.
  EXPECT_EQ(subjects.subject_list[3].level, "1级");
  EXPECT_FALSE(Toasts().empty());
}

}  // namespace
}  // namespace tovimar::test

/*
 * Opens the entrance pages, the grade chooser and the course page, and fills them from the
 * service's counts and course lists. Choosing a grade runs through Choose: GetSubjects loads the
 * list and sets nowGrade, the chooser closes, and ShowCoursePage draws what was loaded. The page
 * handlers and the fill methods share nowGrade, nowGradeIndex, shownTab_ and the lists by tab, so
 * a handler updates these first and fills the page afterwards. Loads block, which is why a fill
 * can follow directly on a load.
 */
#include "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/FastEntrence.h"

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/Catalogue.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/TeachCourses/TeachCourses.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/TopicCourse.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/SmallMap.h"
#include "host/core/Filters.h"

namespace tovimar::lumiko {
namespace {

constexpr std::array<std::string_view, FastEntrence::kYears> kYearNames = {
    "一年级", "二年级", "三年级", "四年级", "五年级", "六年级",
    "初一",   "初二",   "初三",   "高一",   "高二",   "高三"};

// The position in this table is the tab number, which also indexes course_ and courseGrade_. From
// position 1 on it equals the subject id, so rows cannot be reordered or dropped; a tab is hidden
// through `show` instead.
constexpr std::array<catalogue::SubjectTab, FastEntrence::kTabs> kSubjectTabs = {
    {{"推荐", "reco_clicked", 2, false},
     {"国学", "chinese", 1, false},
     {"思维", "math", 2, true},
     {"语言", "english", 3, false},
     {"物理", "physics", 4, false},
     {"化学", "chemestry", 5, false},
     {"生物", "biology", 6, false}}};

/// The three entrance pages and their zorders.
struct PageEntry {
  std::string_view file;
  int zorder;
  std::string_view name;
};
// ShowPage's index, from 1, picks the row, and its switch relies on this order.
constexpr std::array<PageEntry, 3> params = {
    {{"FastEntrence/TeachCourses/TeachMain.html", 20, "TeachMain"},
     {"FastEntrence/CompeteEntrence.html", 20, "CompeteEntrence"},
     {"FastEntrence/TopicEntrence.html", 21, "TopicEntrence"}}};
constexpr PageEntry popupParams{"Popup/ChooseGrade.html", 30, "ChooseGrade"};
constexpr PageEntry CourseParams{"FastEntrence/TeachCourse.html", 20, "TeachCourse"};

AdaptWindow Open(const PageEntry& entry) {
  return AdaptWindow::QuickWindow(
      ShowRecord::FullCanvas(fmt::format("{}{}", FastEntrence::kFolder, entry.file), entry.zorder,
                             std::string(entry.name)));
}

/// A number or a numeric text; none for anything else.
std::optional<std::int64_t> Index(const Value& given) {
  const auto number = given.ToNumber();
  if (!number) return std::nullopt;
  // The cast cuts a fraction toward zero, so 1.9 becomes 1.
  return static_cast<std::int64_t>(*number);
}

/// The topic entrance's subjects, by service subject id.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 6> kTopicSubjects = {
    {{"国学", 1}, {"思维", 2}, {"语言", 3}, {"科学", 13}, {"人文", 12}, {"编程", 10}}};

}  // namespace

FastEntrence::FastEntrence() {
  for (int year = 1; year <= kYears; ++year) {
    for (int semester = 1; semester <= 2; ++semester) {
      // The service counts one above the school year: year 1 is stored as grade 2 and year 12 as
      // grade 13. The first record is named "一年级(上)".
      Grade(year, semester) = {
          .name = fmt::format("{}{}", kYearNames[year - 1], semester == 1 ? "(上)" : "(下)"),
          .grade = year + 1,
          .semester = semester};
    }
  }
}

void FastEntrence::StaticInit(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("Mod.Lumiko.GUI.FastEntrence.ShowPage",
                               [this](Args arguments) { ShowPage(arguments[0]); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.GUI.FastEntrence.ShowPopupPage", [this](Args arguments) {
    ShowPopupPage(arguments[0], arguments[1]);
  }));
}

// Writes the counts into GradeDetails and then rebuilds the four stage lists. The lists are filled
// nowhere else, so an empty Stage(1) means that no load has succeeded yet; ShowPopupPage and
// FillChooser test exactly that.
void FastEntrence::GetGradeInfo() {
  const api::Response answer = api::SendAndWait({.url = "/coursewares/by-grade"});
  if (answer.data["code"].ToInteger() != 200) return;
  for (const Value& entry : answer.data["data"].Items()) {
    const std::int64_t grade = entry["grade"].ToInteger().value_or(0);
    const std::int64_t semester = entry["semester"].ToInteger().value_or(0);
    // A missing grade or semester has become 0 and is skipped here, before it could index the
    // table. Grade 8 in semester 2 passes and lands in Grade(7, 2), "初一(下)".
    if (grade < 2 || grade > 13 || (semester != 1 && semester != 2)) continue;
    Grade(static_cast<int>(grade - 1), static_cast<int>(semester)).count =
        entry["count"].ToInteger().value_or(0);
  }
  const std::array<std::vector<GradeRecord*>*, 4> stages = {&GradePrimary[0], &GradePrimary[1],
                                                            &GradeMiddle, &GradeHigh};
  for (int stage = 0; stage < 4; ++stage) {
    std::vector<GradeRecord*>& list = *stages[stage];
    list.clear();
    // Three years to a stage: stage 2 gives years 7 to 9, so six records, with both semesters of a
    // year side by side.
    for (int year = stage * 3 + 1; year <= stage * 3 + 3; ++year) {
      list.push_back(&Grade(year, 1));
      list.push_back(&Grade(year, 2));
    }
  }
}

void FastEntrence::GetSubjects(const GradeRecord& gradeInfo, std::int64_t subject_id) {
  // Set before the request, so the page's title follows the choice even when the load fails. The
  // address is kept and later compared, so the record must outlive this call, as those in
  // GradeDetails do.
  nowGrade = &gradeInfo;
  const std::int64_t subject = subject_id == 0 ? 2 : subject_id;
  const api::Response answer = api::SendAndWait(
      {.url = fmt::format("/coursewares/entrance/system?grade={}&semester={}&subject={}&",
                          gradeInfo.grade, gradeInfo.semester, subject)});
  // Guards the two arrays below, which have one place per tab.
  if (subject < 0 || subject >= kTabs) return;
  if (answer.data["code"].ToInteger() != 200) {
    // What stays is this grade's own list or none: another grade's courses would stand under this
    // grade's name as if they were its own.
    if (courseGrade_[subject] != &gradeInfo) {
      course_[subject].clear();
      courseGrade_[subject] = nullptr;
    }
    return;
  }
  List courses;
  // The courses come grouped in packages and are joined into one list in the service's order:
  // packages of 3 and 2 courses give 5 tiles.
  for (const Value& package : answer.data["data"].Items()) {
    for (const Value& course : package["course_wares"].Items()) courses.push_back(course);
  }
  course_[subject] = std::move(courses);
  // Stored together with the list: FillCourses compares this address with nowGrade to tell a
  // loaded list, even an empty one, from one that did not come.
  courseGrade_[subject] = &gradeInfo;
}

void FastEntrence::ShowPage(const Value& index) {
  const auto number = Index(index);
  // Checked before the close, so an unknown index leaves the open page standing.
  if (!number || *number < 1 || *number > static_cast<std::int64_t>(params.size())) return;
  page.CloseWindow();
  page = Open(params[*number - 1]);
  const auto shown = page.GetPage();
  if (!shown) return;
  shown->On("close", [this] { ClosePage(); });
  switch (*number) {
    case 1:
      // TeachCourses adds its own handlers to this window and fills it; the "close" handler above
      // stays here.
      Use<TeachCourses>().BindMainPage(page);
      break;
    case 2:
      shown->On("go_compete", [] { SmallMap::ShowToWhere("compete"); });
      break;
    default: {
      List subjects;
      for (const auto& [name, id] : kTopicSubjects) {
        subjects.emplace_back(Record{{"name", std::string(name)}, {"subject_id", id}});
      }
      shown->SetValue("subjectRows", std::move(subjects));
      shown->On("open_topic", [](Args arguments) { Use<TopicCourse>().ShowPage(arguments[0]); });
    }
  }
}

void FastEntrence::ShowCoursePage(const Value& index) {
  if (Index(index) != 1) return;
  coursePage.CloseWindow();
  coursePage = Open(CourseParams);
  // ClosePage(2) does its work on the course page only after this has been set.
  courseOpened_ = true;
  const auto shown = coursePage.GetPage();
  if (!shown) return;
  // The handlers hold the page weakly, so that a handler does not keep its own page alive.
  const std::weak_ptr<host::Page> weak = shown;
  shown->OnRefresh([this, weak] {
    if (const auto open = weak.lock()) FillCourses(*open);
  });
  shown->On("show_tab", [this, weak](Args arguments) {
    const auto tab = Index(arguments[0]);
    // GetSubjects needs a grade to ask for, so a tab pressed before one is chosen does nothing.
    if (!tab || *tab < 0 || *tab >= kTabs || !nowGrade) return;
    // The same turning of tab 0 into 2 as in GetSubjects, so that FillCourses reads the list just
    // filled.
    shownTab_ = *tab == 0 ? 2 : *tab;
    GetSubjects(*nowGrade, *tab);
    if (const auto open = weak.lock()) FillCourses(*open);
  });
  shown->On("enter_course", [this](Args arguments) {
    catalogue::EnterCourse(arguments[0], [this] { ClosePage(2); });
  });
  shown->On("close", [this] { coursePage.CloseWindow(); });
  FillCourses(*shown);
}

void FastEntrence::ShowPopupPage(const Value& index, const Value& pageIndex) {
  if (Index(index) != 1) return;
  popupPage.CloseWindow();
  // Stage() knows the stages 1 to 4: a 9 becomes 4, and a value that is no number opens stage 1.
  nowGradeIndex = std::clamp<std::int64_t>(Index(pageIndex).value_or(1), 1, 4);
  popupPage = Open(popupParams);
  const auto shown = popupPage.GetPage();
  if (!shown) return;
  // Blocks with the page already open; the handlers and the first fill come after it.
  GetGradeInfo();
  const std::weak_ptr<host::Page> weak = shown;
  shown->On("show_stage", [this, weak](Args arguments) {
    nowGradeIndex = std::clamp<std::int64_t>(Index(arguments[0]).value_or(1), 1, 4);
    // Counts that did not come on opening are asked for again, so that a stage pressed once the
    // service is back shows its grades.
    if (Stage(1).empty()) GetGradeInfo();
    if (const auto open = weak.lock()) FillChooser(*open);
  });
  shown->On("choose_grade", [this](Args arguments) { Choose(arguments[0], arguments[1]); });
  shown->On("close", [this] { popupPage.CloseWindow(); });
  FillChooser(*shown);
}

void FastEntrence::ClosePage(const Value& num) {
  page.CloseWindow();
  // Without the 2 just the entrance page closes, and the course page keeps its lists.
  if (Index(num) != 2 || !courseOpened_) return;
  for (List& courses : course_) courses.clear();
  // Forgotten along with the lists; otherwise an emptied list would pass for a loaded semester
  // without courses.
  courseGrade_ = {};
  coursePage.CloseWindow();
}

void FastEntrence::FillChooser(host::Page& shown) {
  static constexpr std::array<std::string_view, 4> kStages = {"小学一至三年级", "小学四至六年级",
                                                              "初中", "高中"};
  List stages;
  for (int i = 1; i <= 4; ++i) {
    stages.emplace_back(Record{
        {"index", i}, {"name", std::string(kStages[i - 1])}, {"selected", i == nowGradeIndex}});
  }
  List records;
  for (const GradeRecord* record : Stage(static_cast<int>(nowGradeIndex))) {
    // `year` takes the service's extra one off again, which gives the 1 to 12 that Choose expects.
    records.emplace_back(Record{{"name", record->name},
                                {"count", record->count},
                                {"year", record->grade - 1},
                                {"semester", record->semester}});
  }
  shown.SetValues({{"stageRows", std::move(stages)},
                   {"gradeRows", std::move(records)},
                   {"loaded", !Stage(1).empty()}});
}

void FastEntrence::Choose(const Value& year, const Value& semester) {
  const auto y = Index(year);
  const auto s = Index(semester);
  if (!y || !s || *y < 1 || *y > kYears || (*s != 1 && *s != 2)) return;
  // Tab 2 is where GetSubjects puts the subject 0 asked for on the next line, so the course page
  // opens on the list just loaded.
  shownTab_ = 2;
  GetSubjects(Grade(static_cast<int>(*y), static_cast<int>(*s)), 0);
  popupPage.CloseWindow();
  ShowCoursePage(1);
}

void FastEntrence::FillCourses(host::Page& shown) {
  List tabs;
  for (std::size_t i = 0; i < kSubjectTabs.size(); ++i) {
    if (!kSubjectTabs[i].show) continue;
    // The number counts hidden tabs too: "思维" is the sole tab shown, yet it passes 2, the index of
    // its list.
    tabs.emplace_back(Record{{"tab", static_cast<std::int64_t>(i)},
                             {"name", std::string(kSubjectTabs[i].name)},
                             {"selected", static_cast<std::int64_t>(i) == shownTab_}});
  }
  List courses;
  for (const Value& course : course_[shownTab_]) {
    // The tile's key is the project id, which "enter_course" hands straight to EnterCourse.
    courses.emplace_back(
        catalogue::Tile(course["id"], course["name"], course["cover_file"]["file_url"],
                        course["wevora_project_id"], course["is_open"].IsTruthy()));
  }
  // A list that did not come says so, rather than that the semester has no courses.
  const bool missing = nowGrade && courseGrade_[shownTab_] != nowGrade;
  shown.SetValues({{"title", nowGrade ? nowGrade->name : std::string()},
                   {"tabRows", std::move(tabs)},
                   {"courseRows", std::move(courses)},
                   {"coursesMissing", missing}});
}

}  // namespace tovimar::lumiko

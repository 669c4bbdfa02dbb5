/*
 * Runs the primary school's course pages: a main page of twelve grade cards on two screens, and
 * over it a courseware page with subject tabs. BindMainPage takes a window opened elsewhere, fills
 * it and asks for the counts; a chosen card sets Clicked_Grade and Clicked_Semester and opens the
 * courseware page, whose ShowTab loads one subject. Answers arrive later, so the callbacks store
 * into the shared cards and tabs and then refresh the window, whose refresh handler draws from
 * that state. Callbacks for courses first check that the grade they asked for is still the chosen
 * one.
 */
#include "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/TeachCourses/TeachCourses.h"

#include <array>
#include <map>

#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/Catalogue.h"
#include "Mod/Lumiko/cellar/GUI/VideoCourse/VideoCourse.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "TeachCourses";
constexpr int kCards = 12;
constexpr int kCardsPerScreen = 6;
constexpr std::int64_t kDotDistance = 48;
constexpr std::int64_t kDotsWidth = 240;

struct Icon {
  std::string_view url;
  // Left, top, width and height within the picture; without it GetTeachCoursesIconPathStr gives
  // the whole picture.
  std::optional<std::array<int, 4>> rectangle;
  std::string_view desc;
};

// Built at the first call and shared afterwards. The ids have a gap at 7, for which the path
// function gives an empty string.
const std::map<std::int64_t, Icon>& Icons() {
  static const std::map<std::int64_t, Icon> icons = [] {
    constexpr std::string_view kMain = TeachCourses::main_icons_path;
    std::map<std::int64_t, Icon> table = {
        {1, {kMain, {{41, 34, 298, 130}}, "小学旗帜"}},
        {2, {kMain, {{369, 48, 101, 102}}, "关闭"}},
        {3, {kMain, {{500, 34, 111, 155}}, "左箭头"}},
        {4, {kMain, {{657, 36, 111, 155}}, "右箭头"}},
        {5, {kMain, {{1027, 105, 24, 24}}, "当前页"}},
        {6, {kMain, {{1069, 99, 36, 37}}, "其他页"}},
        {8, {kMain, {{55, 233, 324, 247}}, "年级卡片"}},
        {9, {kMain, {{421, 246, 283, 221}}, "年级图片"}},
        {10, {kMain, {{734, 288, 186, 118}}, "胶带"}},
        {11, {kMain, {{965, 327, 380, 73}}, "暂无课程"}},
        {12, {TeachCourses::courseware_icons_path, {{20, 20, 260, 96}}, "学科标签"}},
        {13, {TeachCourses::courseware_icons_path, {{20, 140, 420, 330}}, "课程卡片"}},
    };
    // The cards' tip pictures, one per year and semester, in a row under the cards.
    for (std::int64_t id = 14; id <= 25; ++id) {
      // Steps of 110 from the left edge at 40: id 14 starts at 40, id 25 at 1250.
      table[id] = {kMain, {{40 + static_cast<int>(id - 14) * 110, 520, 100, 60}}, "年级提示"};
    }
    return table;
  }();
  return icons;
}

ShowRecord Courseware() {
  return ShowRecord::FullCanvas(TeachCourses::kCoursewarePage, 30, "TeachCourseware");
}

// Positions 1 to 6 are the six years' first semester, 7 to 12 their second. GetGradeList and the
// fallback in BindMainPage compute with this order, so the three must change together.
std::vector<TeachCourses::GradeCard> NewGradeList() {
  std::vector<TeachCourses::GradeCard> cards;
  for (int position = 1; position <= kCards; ++position) {
    const int year = (position - 1) % kCardsPerScreen;
    const int semester = position <= kCardsPerScreen ? 1 : 2;
    // The tip pictures run by year and then semester, unlike the cards: position 1 takes 14,
    // position 7 takes 15 and position 12 takes 25.
    const std::int64_t tip = 14 + year * 2 + (semester - 1);
    cards.push_back(
        {.tips_url = TeachCourses::GetTeachCoursesIconPathStr(tip),
         .desc = TeachCourses::grade_matrix[year] + TeachCourses::semester_matrix[semester - 1],
         .cover_url = atlas::GetIconUrl("teach", fmt::format("class_{}.png", year + 1)),
         .sort_index = position});
  }
  return cards;
}

/// Before the service has counted the cards once, a card tells no count and is not shown empty.
Record CardRecord(const TeachCourses::GradeCard& card, bool counted) {
  Record record{{"tips_url", card.tips_url},
                {"desc", card.desc},
                {"count", card.count},
                {"cover_url", card.cover_url},
                {"sort_index", card.sort_index},
                {"counted", counted},
                {"empty", counted && card.count == 0}};
  // Both are absent until an answer of the service has named this card.
  if (card.grade) record.Set("grade", *card.grade);
  if (card.semester) record.Set("semester", *card.semester);
  return record;
}

// The subject id is the position plus 1. The lists, the load numbers and the missing marks are all
// indexed by subject - 1, so the order must stay.
constexpr std::array<catalogue::SubjectTab, 6> kTabs = {{{"国学", "chinese", 1, true},
                                                         {"思维", "math", 2, true},
                                                         {"语言", "english", 3, true},
                                                         {"物理", "physics", 4, false},
                                                         {"化学", "chemestry", 5, false},
                                                         {"生物", "biology", 6, false}}};

}  // namespace

const std::vector<std::string> TeachCourses::grade_matrix = {"一年级", "二年级", "三年级",
                                                             "四年级", "五年级", "六年级"};
const std::vector<std::string> TeachCourses::semester_matrix = {"(上)", "(下)"};

TeachCourses::TeachCourses() : grade_list(NewGradeList()), subjects(catalogue::Tabs(kTabs)) {}

std::string TeachCourses::GetTeachCoursesIconPathStr(const Value& id) {
  const auto number = id.ToInteger();
  if (!number) return {};
  const auto found = Icons().find(*number);
  if (found == Icons().end()) return {};
  const Icon& icon = found->second;
  if (!icon.rectangle) return std::string(icon.url);
  const auto& [left, top, width, height] = *icon.rectangle;
  // The rectangle follows the path after a "#": id 5 ends in "#1027 105 24 24".
  return fmt::format("{}#{} {} {} {}", icon.url, left, top, width, height);
}

// Divides the width into blocks of `distance` and places the points one block apart; an odd count
// is shifted by half a block. With a distance of 48 and a width of 240 there are 5 blocks: two
// points stand at 48 and 96, three at 72, 120 and 168. A count or distance of 0 or less gives no
// points, which also keeps the division from a zero.
List TeachCourses::GetPagePoints(std::int64_t pointsCount, std::int64_t distance,
                                 std::int64_t divWidth) {
  // Rounds down where C++ division cuts toward zero. It matters with more points than blocks: 6
  // points in 5 blocks give -1 / 2 = -1, so the row starts at -48 rather than at 0.
  const auto floorDiv = [](std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
  };
  List points;
  if (pointsCount <= 0 || distance <= 0) return points;
  const std::int64_t blocks = floorDiv(divWidth, distance);
  const std::int64_t evenStart =
      floorDiv(divWidth - distance * blocks, 2) + floorDiv(blocks - pointsCount, 2) * distance;
  const std::int64_t start = pointsCount % 2 == 0 ? evenStart : evenStart + floorDiv(distance, 2);
  for (std::int64_t i = 1; i <= pointsCount; ++i) {
    points.emplace_back(Record{{"index", i}, {"x", start + (i - 1) * distance}});
  }
  return points;
}

void TeachCourses::ShowPage(int id) {
  if (id != kCoursewarePageId) return log::Warn(kTag, "no page {}", id);
  ui = AdaptWindow::QuickWindow(Courseware());
  // The window goes into pagePackage for TurnOffAllPage, and below into TeachCoursesPage, which
  // the course callbacks refresh.
  pagePackage.push_back(ui);
  const auto page = ui.GetPage();
  if (!page) return;
  TeachCoursesPage = ui;
  const std::weak_ptr<host::Page> weak = page;
  page->OnRefresh([this, weak] {
    if (const auto shown = weak.lock()) FillCourseware(*shown);
  });
  page->On("show_tab", [this](Args arguments) { ShowTab(arguments[0].ToInteger().value_or(1)); });
  page->On("enter_course", [this](Args arguments) { Enter(arguments[0]); });
  page->On("video_courses", [] { Use<VideoCourse>().ShowPage(); });
  page->On("close", [this, weak] {
    // Emptied on closing, so that the next grade's page does not open with this grade's courses.
    CleanAllCoursewares();
    if (const auto shown = weak.lock()) shown->CloseWindow();
  });
  // Draws the title and tabs at once; ShowTab then loads the tab clicked last, which is remembered
  // from one opening to the next.
  FillCourseware(*page);
  ShowTab(courseware_last_click_index);
}

void TeachCourses::TurnOffAllPage() {
  // The list is taken out before the windows close, so it is already empty if a close leads back
  // here.
  for (const AdaptWindow& window : std::exchange(pagePackage, {})) window.CloseWindow();
}

void TeachCourses::GetGradeList(const AdaptWindow& page) {
  Use<api::BaseRequest>()
      .Get("/coursewares/by-grade")
      .Done(lifetime_.Bind([this, page](const api::Response& answer) {
        if (answer.status != 200) return;
        for (const Value& entry : answer.data["data"].Items()) {
          // The service's grades 2 to 7 become the years 1 to 6; the other grades and a missing
          // one are skipped.
          const std::int64_t grade = entry["grade"].ToInteger().value_or(0) - 1;
          const std::int64_t semester = entry["semester"].ToInteger().value_or(0);
          if (grade < 1 || grade > 6 || (semester != 1 && semester != 2)) continue;
          // Service grade 4 in semester 2 is year 3, so index 3 + 6 - 1 = 8, the card "三年级(下)".
          const std::size_t position = grade + (semester == 2 ? 6 : 0) - 1;
          GradeCard& card = grade_list[position];
          card.count = entry["count"].ToInteger().value_or(0);
          card.grade = grade;
          card.semester = semester;
        }
        // From now on a card with the count 0 is drawn as empty, also one that the answer did not
        // list.
        counted_ = true;
        countsMissing_ = false;
        page.Refresh(0ms);
      }),
            lifetime_.Bind([this, page](const api::Rejection& failure) {
              log::Info(kTag, "GetGradeList error_msg: = {}",
                        failure.error.empty() ? failure.response.data["message"].TextOr()
                                              : failure.error);
              // Counts from an earlier opening stay true; without them the map says so.
              countsMissing_ = !counted_;
              page.Refresh(0ms);
            }));
}

// Loads one subject's courses into its tab. `grade` is the service's, one above Clicked_Grade,
// which is why the callbacks compare it with Clicked_Grade + 1.
void TeachCourses::GetCoursewares(std::int64_t grade, std::int64_t semester, std::int64_t subject) {
  const std::string path = fmt::format("/courses/entrance/system?grade={}&semester={}&subject={}",
                                       grade, semester, subject);
  std::optional<std::int64_t> asked;
  if (subject >= 1 && subject <= static_cast<std::int64_t>(kTabs.size())) {
    // Numbers the loads of each tab apart. If a tab is asked for twice, the loads get 1 and 2, and
    // a failure of load 1 finds 2 here and is ignored. A success needs no such check, since with
    // the same grade, semester and subject both loads ask for the same list.
    asked = ++asked_[subject - 1];
  }
  Use<api::BaseRequest>().Get(path).Done(
      lifetime_.Bind([this, grade, semester, subject](const api::Response& answer) {
        // The courses of a grade that the pupil has left since would stand under the name of
        // the one shown now.
        const bool shownGrade = grade == Clicked_Grade + 1 && semester == Clicked_Semester;
        if (answer.status == 200 && shownGrade && subject >= 1 &&
            subject <= static_cast<std::int64_t>(kTabs.size())) {
          List wares;
          for (const Value& ware : answer.data["data"]["wares"].Items()) {
            Record course = ware.Fields();
            // Lifts the cover's address to the top level of the course, where FillCourseware reads
            // it.
            course.Set("file_url", ware["cover_file"]["file_url"]);
            wares.emplace_back(std::move(course));
          }
          // The tab's fields are taken into a record, changed and put back whole, so its name and
          // index stay.
          Record tab = subjects[subject - 1].Fields();
          tab.Set("course", std::move(wares));
          subjects[subject - 1] = std::move(tab);
          missing_[subject - 1] = false;
        }
        TeachCoursesPage.Refresh(0ms);
        // The service is back: the map under the page, which found none, counts its cards now.
        const auto map = main_.GetPage();
        if (answer.status == 200 && countsMissing_ && map && map->IsOpen()) GetGradeList(main_);
      }),
      lifetime_.Bind([this, grade, semester, subject, asked](const api::Rejection& failure) {
        catalogue::ShowFailure(failure.response.data);
        // A failure of a load that a later one of the tab has overtaken, or of a grade that the
        // pupil has left since, says nothing of the tab shown now.
        const bool shownGrade = grade == Clicked_Grade + 1 && semester == Clicked_Semester;
        // The test of `asked` must come first: it is unset for a subject outside 1 to 6, which
        // would index past the array.
        if (!asked || *asked != asked_[subject - 1] || !shownGrade) return;
        missing_[subject - 1] = true;
        TeachCoursesPage.Refresh(0ms);
      }));
}

void TeachCourses::CleanAllCoursewares() {
  // An emptied tab counts as not loaded rather than failed, so the mark goes with the courses.
  missing_ = {};
  for (Value& tab : subjects) {
    Record emptied = tab.Fields();
    emptied.Set("course", List{});
    tab = std::move(emptied);
  }
}

// Turns a tile's course id into the name and the project id that EnterCourse needs. It searches
// just the tab clicked last, the one whose tiles are on the page; an id not found there gives
// nothing.
std::optional<std::pair<Value, Value>> TeachCourses::GetCoursewareUniqueness(
    const Value& id) const {
  if (courseware_last_click_index < 1 ||
      courseware_last_click_index > static_cast<std::int64_t>(subjects.size())) {
    return std::nullopt;
  }
  for (const Value& course : subjects[courseware_last_click_index - 1]["course"].Items()) {
    if (course["id"] == id) return std::pair{course["name"], course["wevora_project_id"]};
  }
  return std::nullopt;
}

void TeachCourses::BindMainPage(const AdaptWindow& window) {
  // Kept for later: GetCoursewares refreshes the counts through it, and Enter closes it.
  main_ = window;
  const auto page = window.GetPage();
  if (!page) return;
  screen_ = 1;
  countsMissing_ = false;
  const std::weak_ptr<host::Page> weak = page;
  page->OnRefresh([this, weak] {
    if (const auto shown = weak.lock()) FillMain(*shown);
  });
  page->On("choose_card", [this](Args arguments) {
    const auto position = arguments[0].ToInteger().value_or(0);
    if (position < 1 || position > kCards) return;
    const GradeCard& card = grade_list[position - 1];
    // Before the service has named the card, year and semester follow from its place: position 9
    // gives 8 % 6 + 1 = 3 and semester 2.
    Clicked_Grade = card.grade.value_or((position - 1) % kCardsPerScreen + 1);
    Clicked_Semester = card.semester.value_or(position <= kCardsPerScreen ? 1 : 2);
    ShowPage(kCoursewarePageId);
  });
  page->On("turn_screen", [this, weak](Args arguments) {
    // Keeps FillMain's index inside the twelve cards: screen 1 reads 0 to 5, screen 2 reads 6 to
    // 11.
    screen_ = std::clamp<std::int64_t>(arguments[0].ToInteger().value_or(1), 1, 2);
    if (const auto shown = weak.lock()) FillMain(*shown);
  });
  // Drawn with the counts held so far, since the answer to the next line's request comes later and
  // refreshes the page.
  FillMain(*page);
  GetGradeList(window);
}

void TeachCourses::FillMain(host::Page& page) {
  List cards;
  for (int i = 0; i < kCardsPerScreen; ++i) {
    cards.emplace_back(CardRecord(grade_list[(screen_ - 1) * kCardsPerScreen + i], counted_));
  }
  List dots;
  for (const Value& point : GetPagePoints(2, kDotDistance, kDotsWidth)) {
    Record dot = point.Fields();
    // The points count from 1 as the screens do, so the index alone finds the current dot.
    const bool current = point["index"].ToInteger() == screen_;
    dot.Set("current", current);
    dot.Set("icon", GetTeachCoursesIconPathStr(current ? 5 : 6));
    dots.emplace_back(std::move(dot));
  }
  page.SetValues({{"cardRows", std::move(cards)},
                  {"dotRows", std::move(dots)},
                  {"screen", screen_},
                  {"pennant", GetTeachCoursesIconPathStr(1)},
                  {"empty_cover", GetTeachCoursesIconPathStr(11)},
                  {"countsMissing", countsMissing_},
                  {"background", std::string(background_path)}});
}

void TeachCourses::FillCourseware(host::Page& page) {
  // Clamped because both values index the name tables, which have six and two entries.
  const std::size_t grade = std::clamp<std::int64_t>(Clicked_Grade, 1, 6) - 1;
  const std::size_t semester = std::clamp<std::int64_t>(Clicked_Semester, 1, 2) - 1;
  List tabs;
  for (const Value& tab : subjects) {
    if (!tab["show"].IsTruthy()) continue;
    Record shown = tab.Fields();
    shown.Set("selected", tab["index"].ToInteger() == courseware_last_click_index);
    tabs.emplace_back(std::move(shown));
  }
  List courses;
  bool missing = false;
  if (courseware_last_click_index >= 1 &&
      courseware_last_click_index <= static_cast<std::int64_t>(subjects.size())) {
    for (const Value& course : subjects[courseware_last_click_index - 1]["course"].Items()) {
      // The key here is the course id, not the project id; Enter looks the project up from it.
      courses.emplace_back(
          catalogue::Tile(course["id"], course["name"], course["file_url"], course["id"]));
    }
    missing = missing_[courseware_last_click_index - 1];
  }
  // A tab whose list did not come says so, rather than that the subject has no courses.
  page.SetValues({{"title", grade_matrix[grade] + semester_matrix[semester]},
                  {"tabRows", std::move(tabs)},
                  {"courseRows", std::move(courses)},
                  {"coursesMissing", missing},
                  {"background", std::string(courseware_background_path)}});
}

void TeachCourses::ShowTab(std::int64_t position) {
  // Set before the refresh, which then marks the new tab and shows what it already holds while the
  // load is on its way.
  courseware_last_click_index = position;
  TeachCoursesPage.Refresh(0ms);
  GetCoursewares(Clicked_Grade + 1, Clicked_Semester, position);
}

void TeachCourses::Enter(const Value& id) {
  const auto course = GetCoursewareUniqueness(id);
  if (!course) return;
  log::Info(kTag, "entering {} ({})", course->first.TextOr(), course->second.ToString());
  catalogue::EnterCourse(course->second, [this] {
    CleanAllCoursewares();
    TurnOffAllPage();
    // The main window is not in pagePackage, as it was opened elsewhere, so it is closed by
    // itself.
    main_.CloseWindow();
  });
}

}  // namespace tovimar::lumiko

/*
 * Runs the course entrance pages: a main menu, a compete page, and a path from school through
 * grade and semester to a paged list of courses. The school choice fills a chooser whose grades
 * open according to course counts from the service, and choosing a grade there hands its grade and
 * semester to the level page, which asks for courses subject by subject. Pages are reached through
 * Use, so the chosen school, page number, tab and last answer stay in their objects between
 * handlers. Each Fill draws from that state, so handlers update it first and then fill the open
 * page.
 */
#include "Mod/Lumiko/cellar/GUI/FastEntrence/SystemEntrence.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/FastEntrence/Older.h"
#include "Mod/Lumiko/cellar/GUI/FastEntrence/TopicEntrence.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/Catalogue.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/SmallMap.h"

namespace tovimar::lumiko {
namespace {

// The first and third rows both carry 2, the subject that SystemLevelPage::ShowPage loads while it
// marks tab 1 as clicked. Changing the first row's number means changing that call too, or the
// opening list and its tab would disagree.
constexpr std::array<catalogue::SubjectTab, 7> kTabs = {{{"推荐", "reco_clicked", 2, true},
                                                         {"国学", "chinese", 1, true},
                                                         {"思维", "math", 2, true},
                                                         {"语言", "english", 3, true},
                                                         {"物理", "physics", 4, true},
                                                         {"化学", "chemestry", 5, true},
                                                         {"生物", "biology", 6, true}}};

// One school as the chooser's constructor expands it: each number in pages starts a page of three
// consecutive grades with two semesters each, so {2, 5} gives two pages of six records covering
// grades 2 to 7.
struct School {
  std::string_view key;
  /// The first year's `grade_id` on each page.
  std::vector<std::int64_t> pages;
};

constexpr char kCounts[] = "/coursewares/by-grade";

// Indexed by grade_id minus 2, since the ids start at 2: grade 2 is the first name and grade 13
// the last. An id outside 2 to 13 must be clamped before the lookup, as SystemLevelPage::Fill
// does.
constexpr std::array<std::string_view, 12> kYearNames = {"一年级", "二年级", "三年级", "四年级",
                                                         "五年级", "六年级", "初一",   "初二",
                                                         "初三",   "高一",   "高二",   "高三"};

}  // namespace

void MainEntrencePage::ShowPage(const Value&) {
  nowPage = older::Open(kPage, 20, "MainEntrence");
  const auto shown = nowPage.GetPage();
  if (!shown) return;
  shown->On("system", [] { Use<SystemEntrencePage>().ShowPage(true); });
  shown->On("topic", [] { Use<TopicEntrencePage>().ShowPage(true); });
  shown->On("compete", [] { Use<CompeteEntrencePage>().ShowPage(true); });
  shown->On("close", [this] { ClosePage(); });
}

void MainEntrencePage::ClosePage() { nowPage.CloseWindow(); }

void CompeteEntrencePage::ShowPage(const Value&) {
  nowPage = older::Open(kPage, 20, "OlderCompeteEntrence");
  const auto shown = nowPage.GetPage();
  if (!shown) return;
  shown->On("go_compete", [] { SmallMap::ShowToWhere("compete"); });
  shown->On("close", [this] { ClosePage(); });
}

void CompeteEntrencePage::ClosePage() { nowPage.CloseWindow(); }

void SystemEntrencePage::ShowPage(const Value&) {
  const AdaptWindow window = older::Open(kPage, 20, "SystemEntrence");
  const auto shown = window.GetPage();
  if (!shown) return;
  // The window is captured by value because it is a local here; the chooser keeps it as last_ctrl.
  shown->On("choose_school", [window](Args arguments) {
    Use<SystemEntranceChoosePage>().ShowPage(true, arguments[0].TextOr(), 1, window);
  });
  shown->On("close", [this] { ClosePage(); });
}

void SystemEntrencePage::ClosePage() {
  Use<SystemLevelPage>().nowPage.CloseWindow();
  auto& chooser = Use<SystemEntranceChoosePage>();
  if (chooser.hasLastCtrl) chooser.last_ctrl.CloseWindow();
}

SystemEntranceChoosePage::SystemEntranceChoosePage() {
  const std::array<School, 3> schools = {{{"primary", {2, 5}}, {"middle", {8}}, {"high", {11}}}};
  for (const School& school : schools) {
    Pages pages;
    for (const std::int64_t first : school.pages) {
      std::vector<GradeRecord> records;
      for (std::int64_t grade = first; grade < first + 3; ++grade) {
        for (std::int64_t semester = 1; semester <= 2; ++semester) {
          // The index restarts at 1 on each page, because records is new for each first grade. For
          // the page that starts at 5, grade 6 in semester 2 becomes index 4 with the name
          // "五年级(下)".
          records.push_back(
              {.name = fmt::format("{}{}", kYearNames[grade - 2], semester == 1 ? "(上)" : "(下)"),
               .index = static_cast<std::int64_t>(records.size()) + 1,
               .grade_id = grade,
               .semester_id = semester});
        }
      }
      pages.push_back(std::move(records));
    }
    GradeDetails.emplace(std::string(school.key), std::move(pages));
  }
}

void SystemEntranceChoosePage::ShowPage(const Value&, const std::string& given,
                                        std::int64_t shownPage, const AdaptWindow& caller) {
  const auto found = GradeDetails.find(given);
  // An unknown school leaves before any member changes. TakeCounts and Fill look the school up
  // with at(), which throws on a missing key, so only a found one may be stored.
  if (found == GradeDetails.end()) return;
  school = given;
  page = shownPage < 1 ? 1 : shownPage;
  last_ctrl = caller;
  hasLastCtrl = true;
  // Ends the asking left from an earlier showing before this one makes its own request.
  countsAgain_.Stop();
  // The counts are taken before the window opens, so the first Fill already knows which grades are
  // open.
  const api::Response answer = api::SendAndWait({.url = kCounts});
  TakeCounts(answer);
  // Asking again is kept for status 0 and for 500 and above; another failing status, such as 404,
  // shows the counts as missing without a retry. The lambdas read the member window when they run,
  // so they follow the one assigned below.
  if (countsMissing_ && (answer.status == 0 || answer.status >= 500)) {
    // The chooser that says so opens its grades once the service is back, without waiting on it.
    countsAgain_.Start([this] { return countsMissing_ && window.IsVisible(); },
                       [this] {
                         // One request at a time: exchange sets the flag and returns its old
                         // value, so a tick that finds a request still pending sends nothing. The
                         // answer's callback clears the flag.
                         if (std::exchange(countsOnTheWay_, true)) return;
                         api::Send({.url = kCounts},
                                   lifetime_.Bind([this](const api::Response& again) {
                                     countsOnTheWay_ = false;
                                     TakeCounts(again);
                                     if (const auto open = window.GetPage()) Fill(*open);
                                   }));
                       });
  }
  window = older::Open(kPage, 21, "SystemEntranceChoose");
  const auto shown = window.GetPage();
  if (!shown) return;
  // The handlers are kept by the page itself, so they hold it weakly; a shared pointer inside them
  // would keep the page alive through its own handlers.
  const std::weak_ptr<host::Page> weak = shown;
  const auto turn = [this, weak](std::int64_t to) {
    const auto pages = static_cast<std::int64_t>(GradeDetails[school].size());
    // Pages count from 1 and the request is clamped to the school's own number: for "primary" with
    // two pages, turning to 3 stays on 2 and turning to 0 gives 1.
    page = std::clamp<std::int64_t>(to, 1, pages);
    if (const auto open = weak.lock()) Fill(*open);
  };
  shown->On("turn", [turn](Args arguments) { turn(arguments[0].ToInteger().value_or(1)); });
  shown->On("turn_by",
            [this, turn](Args arguments) { turn(page + arguments[0].ToInteger().value_or(0)); });
  shown->On("choose", [](Args arguments) {
    Use<SystemLevelPage>().ShowPage(true, arguments[0].ToInteger().value_or(0),
                                    arguments[1].ToInteger().value_or(0), 1);
  });
  Fill(*shown);
}

// Applies one answer to the current school's records, so school must be set first. A success is
// remembered in counted_, and a later failed request therefore no longer marks the counts as
// missing. Records are only ever switched to open here: a later answer without a grade does not
// shut it again.
void SystemEntranceChoosePage::TakeCounts(const api::Response& answer) {
  counted_ = counted_ || answer.Succeeded();
  countsMissing_ = !counted_;
  if (answer.data["code"].ToInteger() != 200) return;
  for (std::vector<GradeRecord>& records : GradeDetails.at(school)) {
    for (GradeRecord& record : records) {
      for (const Value& entry : answer.data["data"].Items()) {
        // Grade and semester must both match and the count must be above zero. An entry with grade
        // 5, semester 1 and count 3 opens "四年级(上)"; a missing or non-numeric count is taken as 0
        // and opens nothing.
        if (entry["grade"].ToInteger() == record.grade_id &&
            entry["semester"].ToInteger() == record.semester_id &&
            entry["count"].ToNumber().value_or(0) > 0) {
          record.open = 1;
        }
      }
    }
  }
}

void SystemEntranceChoosePage::Fill(host::Page& shown) const {
  const Pages& pages = GradeDetails.at(school);
  // The stored page counts from 1 and the vector from 0, so the clamped page is lowered by one
  // here and raised again for shown_page.
  const std::size_t index =
      std::clamp<std::int64_t>(page, 1, static_cast<std::int64_t>(pages.size())) - 1;
  List rows;
  for (const GradeRecord& record : pages[index]) {
    rows.emplace_back(Record{{"name", record.name},
                             {"index", record.index},
                             {"grade_id", record.grade_id},
                             {"semester_id", record.semester_id},
                             {"open", record.open == 1}});
  }
  shown.SetValues({{"gradeRows", std::move(rows)},
                   {"shown_page", static_cast<std::int64_t>(index) + 1},
                   {"page_count", static_cast<std::int64_t>(pages.size())},
                   {"several_pages", pages.size() > 1},
                   // Grades shut for want of their counts say so, rather than that none has
                   // courses.
                   {"counts_missing", countsMissing_}});
}

SystemLevelPage::SystemLevelPage() : subjects(catalogue::Tabs(kTabs)) {}

// Fetches one subject and flattens the groups of its answer into a single list of open courses.
// Besides the return value it leaves answerMissing_ and, when a list is built, total_courses, so
// each call overwrites what the previous subject left; callers that need those values must copy
// them before asking again.
std::optional<List> SystemLevelPage::GetAllLevels(std::int64_t grade, std::int64_t semester,
                                                  std::int64_t subject) {
  const api::Response answer = api::SendAndWait(
      {.url = fmt::format("/coursewares/entrance/system?grade={}&semester={}&subject={}&", grade,
                          semester, subject)});
  answerMissing_ = !answer.Succeeded();
  // A list that did not come has no pages of its own; another subject's are not its.
  if (answerMissing_) total_courses = 0;
  if (answer.data["code"].ToInteger() != 200 || answer.data["data"].Items().empty()) {
    return std::nullopt;
  }
  List items;
  for (const Value& group : answer.data["data"].Items()) {
    for (const Value& course : group["course_wares"].Items()) {
      if (!course["is_open"].IsTruthy()) continue;
      // The index is the 0-based place on a page, starting over after maxItemPerPage courses.
      // Skipped courses take no place, because it is derived from the items kept so far.
      items.emplace_back(
          Record{{"cover", course["cover_file"]["file_url"]},
                 {"course", course},
                 {"index", static_cast<std::int64_t>(items.size()) % maxItemPerPage}});
    }
  }
  total_courses = static_cast<std::int64_t>(items.size());
  return items;
}

// Cuts the current page out of the full list, reading the page member rather than a parameter, so
// callers set page first. With 6 courses a page and 10 in all, page 2 covers positions 6 to 9, and
// page 3 starts at 12 and yields nullopt.
std::optional<List> SystemLevelPage::GetLevels(std::int64_t grade, std::int64_t semester,
                                               std::int64_t subject) {
  const auto all = GetAllLevels(grade, semester, subject);
  if (!all) return std::nullopt;
  const std::int64_t shownPage = page < 1 ? 1 : page;
  const auto first = static_cast<std::size_t>((shownPage - 1) * maxItemPerPage);
  if (first >= all->size()) return std::nullopt;
  const std::size_t last = std::min(all->size(), first + maxItemPerPage);
  return List(all->begin() + static_cast<std::ptrdiff_t>(first),
              all->begin() + static_cast<std::ptrdiff_t>(last));
}

// Requests the opening list and then one list per tab, all waited for before the window opens.
void SystemLevelPage::ShowPage(const Value&, std::int64_t grade, std::int64_t semester,
                               std::int64_t shownPage) {
  grade_id = grade;
  semester_id = semester;
  page = shownPage < 1 ? 1 : shownPage;
  courses = GetLevels(grade_id, semester_id, 2).value_or(List{});
  // Copied now because each probe in the loop below sets answerMissing_ anew, and the page should
  // report on the list it shows.
  coursesMissing_ = answerMissing_;
  // The probes count other subjects; the pager belongs to the list that is shown.
  const std::int64_t shownTotal = total_courses;
  last_clicked_index = 1;
  // Built afresh so that no "show" value from the grade opened before is carried over.
  subjects = catalogue::Tabs(kTabs);
  // A tab shows when its subject has courses at all, whichever page is shown.
  for (Value& tab : subjects) {
    const bool has = !GetAllLevels(grade_id, semester_id, tab["subject_id"].ToInteger().value_or(0))
                          .value_or(List{})
                          .empty();
    Record shown = tab.Fields();
    shown.Set("show", has);
    tab = std::move(shown);
  }
  total_courses = shownTotal;
  nowPage = older::Open(kPage, 21, "SystemLevel");
  const auto shown = nowPage.GetPage();
  if (!shown) return;
  shown->On("show_tab",
            [this](Args arguments) { ShowTab(arguments[0].ToInteger().value_or(1), 1); });
  shown->On("turn", [this](Args arguments) {
    ShowTab(last_clicked_index, arguments[0].ToInteger().value_or(1));
  });
  shown->On("turn_by", [this](Args arguments) {
    // ShowTab bounds the page only from below, so the upper bound is worked out here. The division
    // rounds up: 13 courses at 6 a page make 3 pages, and an empty list still counts as one.
    const std::int64_t pages =
        std::max<std::int64_t>(1, (total_courses + maxItemPerPage - 1) / maxItemPerPage);
    ShowTab(last_clicked_index,
            std::clamp<std::int64_t>(page + arguments[0].ToInteger().value_or(0), 1, pages));
  });
  shown->On("enter_course", [](Args arguments) {
    // Closing is passed on as a callback, leaving it to EnterCourse when to run it.
    catalogue::EnterCourse(arguments[0], [] { Use<SystemEntrencePage>().ClosePage(); });
  });
  shown->On("close", [this] { nowPage.CloseWindow(); });
  Fill(*shown);
}

// The index counts from 1 over all subjects, including those whose tab is hidden, and one out of
// range changes nothing. The page is stored before GetLevels, which reads it to choose the slice.
void SystemLevelPage::ShowTab(std::int64_t index, std::int64_t toPage) {
  if (index < 1 || index > static_cast<std::int64_t>(subjects.size())) return;
  last_clicked_index = index;
  page = toPage < 1 ? 1 : toPage;
  courses =
      GetLevels(grade_id, semester_id, subjects[index - 1]["subject_id"].ToInteger().value_or(0))
          .value_or(List{});
  coursesMissing_ = answerMissing_;
  if (const auto shown = nowPage.GetPage()) Fill(*shown);
}

void SystemLevelPage::Fill(host::Page& shown) {
  List tabs;
  for (const Value& tab : subjects) {
    if (!tab["show"].IsTruthy()) continue;
    Record row = tab.Fields();
    // Set on a copy of the tab's fields, so the selection is worked out at each fill and never
    // stored in subjects.
    row.Set("selected", tab["index"].ToInteger() == last_clicked_index);
    tabs.emplace_back(std::move(row));
  }
  List rows;
  for (const Value& item : courses) {
    rows.emplace_back(catalogue::Tile(item["course"]["id"], item["course"]["name"], item["cover"],
                                      item["course"]["wevora_project_id"]));
  }
  const std::int64_t pages =
      std::max<std::int64_t>(1, (total_courses + maxItemPerPage - 1) / maxItemPerPage);
  shown.SetValues(
      {{"title", fmt::format("{}{}", kYearNames[std::clamp<std::int64_t>(grade_id, 2, 13) - 2],
                             semester_id == 2 ? "(下)" : "(上)")},
       {"tabRows", std::move(tabs)},
       {"courseRows", std::move(rows)},
       // A list that did not come says so, rather than that the subject has no courses.
       {"coursesMissing", coursesMissing_},
       {"shown_page", page},
       {"page_count", pages}});
}

}  // namespace tovimar::lumiko

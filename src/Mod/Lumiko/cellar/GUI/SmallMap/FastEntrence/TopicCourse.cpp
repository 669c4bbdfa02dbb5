/*
 * Shows the topic area's courses in one window and keeps what it has loaded for as long as that
 * window's opening lasts. Opening, choosing a subject tab or choosing a package all lead to Fill,
 * which redraws from the cache; a subject that is not cached yet draws empty and starts a load,
 * whose answer refreshes the page and so runs Fill again. The current tab position is the cache
 * key, the subject id is only what the service is asked for, and both have to change together.
 * Choosing a course goes through a message box before the course is entered.
 */
#include "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/TopicCourse.h"

#include <array>

#include <fmt/format.h>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/Catalogue.h"
#include "engine/core/Text.h"
#include "host/core/Translation.h"

namespace tovimar::lumiko {
namespace {

// Subject ids do not follow the row order: row 10 holds id 13 and row 12 holds id 10. Position and
// id are therefore tracked apart and must not be swapped.
constexpr std::array<catalogue::SubjectTab, 12> kTabs = {{{"国学", "chinese", 1, true},
                                                          {"思维", "math", 2, true},
                                                          {"语言", "english", 3, true},
                                                          {"物理", "physics", 4, false},
                                                          {"化学", "chemestry", 5, false},
                                                          {"生物", "biology", 6, false},
                                                          {"政治", "politics", 7, false},
                                                          {"历史", "history", 8, false},
                                                          {"地理", "geography", 9, false},
                                                          {"科学", "science", 13, true},
                                                          {"人文", "humanity", 12, true},
                                                          {"编程", "programming", 10, true}}};
constexpr std::int64_t kCardLooks = 6;

// Turns the answer into packages in the service's order. A package without open courses is still
// kept, so package numbers match the tabs that GetClassiFications builds.
std::vector<TopicCourse::Package> ReadPackages(const Value& data) {
  std::vector<TopicCourse::Package> packages;
  for (const Value& package : data.Items()) {
    TopicCourse::Package entry{.packageInfo = {{"id", package["id"]},
                                               {"name", package["name"]},
                                               {"cover_url", package["cover_url"]},
                                               {"description", package["description"]}}};
    std::int64_t position = 0;
    for (const Value& course : package["course_wares"].Items()) {
      // Counted before the closed courses are skipped, so a course's index depends on its place in
      // the full package. With the second of three courses closed, the listed ones get 1 and 3; a
      // sixth course gets 6 % 6 = 0.
      ++position;
      if (course["is_open"] != Value(true)) continue;
      // Each course carries its package's id, which lets Fill get from a listed course back to the
      // package's name and description.
      entry.coursesInfo.emplace_back(Record{{"package_id", package["id"]},
                                            {"id", course["id"]},
                                            {"wevora_project_id", course["wevora_project_id"]},
                                            {"img", course["cover_file"]["file_url"]},
                                            {"name", course["name"]},
                                            {"index", position % kCardLooks},
                                            {"description", course["description"]}});
    }
    packages.push_back(std::move(entry));
  }
  return packages;
}

List Tiles(const List& courses) {
  List tiles;
  for (const Value& course : courses) {
    tiles.emplace_back(
        catalogue::Tile(course["id"], course["name"], course["img"], course["wevora_project_id"]));
  }
  return tiles;
}

}  // namespace

// Takes a subject id, not a tab position, despite the parameter's name: 13 selects the tab whose
// subject_id is 13. Without a number there is no current subject and nothing is loaded.
void TopicCourse::ShowPage(const Value& index) {
  coursesInfo.clear();
  missing_.clear();
  const auto number = index.ToNumber();
  lastClickSubjectId = number ? std::optional(static_cast<std::int64_t>(*number)) : std::nullopt;
  subjects = catalogue::Tabs(kTabs);
  for (const Value& tab : subjects) {
    if (lastClickSubjectId && tab["subject_id"].ToInteger() == *lastClickSubjectId) {
      lastClickIndex = tab["index"].ToInteger().value_or(lastClickIndex);
    }
  }
  classification_ = 0;
  nowPage.CloseWindow();
  nowPage = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, 22, "TopicCourse"));
  const auto page = nowPage.GetPage();
  if (!page) return;
  // The handlers hold the page weakly, so that a handler stored in the page does not keep that
  // same page alive.
  const std::weak_ptr<host::Page> weak = page;
  page->OnRefresh([this, weak] {
    if (const auto shown = weak.lock()) Fill(*shown);
  });
  page->On("choose_subject", [this, weak](Args arguments) {
    const auto position = arguments[0].ToInteger();
    if (!position || *position < 1 || *position > static_cast<std::int64_t>(subjects.size())) {
      return;
    }
    lastClickIndex = *position;
    // Tabs count from 1 and the list from 0. The id is read from the same row as the position,
    // which keeps the cache key and the requested subject in step.
    lastClickSubjectId = subjects[*position - 1]["subject_id"].ToInteger();
    // Package numbers belong to one subject, so a new subject starts again at the tab for all
    // courses.
    classification_ = 0;
    if (const auto shown = weak.lock()) Fill(*shown);
  });
  page->On("choose_classification", [this, weak](Args arguments) {
    classification_ = arguments[0].ToInteger().value_or(0);
    if (const auto shown = weak.lock()) Fill(*shown);
  });
  page->On("enter_course", [this](Args arguments) {
    const Value id = arguments[0];
    Value name;
    // Type 0 searches every package of the current subject, since the page sends only the project
    // id and the box needs the course's name.
    for (const Value& course : GetCourse(Value(), 0)) {
      if (course["wevora_project_id"] == id) name = course["name"];
    }
    ShowMsgBox(host::L("进入课程"), host::L("是否进入《{}》？", name.TextOr()), [this, id] {
      // When the entry is refused the message box stays open; it closes only once EnterCourse has
      // accepted.
      if (!catalogue::EnterCourse(id, [this] { ClosePage(); })) return;
      msgBoxPage.CloseWindow();
    });
  });
  page->On("close", [this] { ClosePage(); });
  Fill(*page);
}

void TopicCourse::ClosePage() {
  nowPage.CloseWindow();
  nowPage = {};
}

void TopicCourse::GetCourseAPI(std::optional<std::int64_t> subject_id) {
  const auto subject = subject_id ? subject_id : lastClickSubjectId;
  if (!subject) return;
  // The tab is fixed when the request is sent. The player may choose another before the answer
  // comes, and the courses must still be stored under the tab that asked.
  const std::int64_t tab = lastClickIndex;
  Use<api::BaseRequest>()
      .Get(fmt::format("/coursewares/entrance/topic?subject={}", *subject))
      .Done(lifetime_.Bind([this, tab](const api::Response& answer) {
        coursesInfo[tab] = ReadPackages(answer.data["data"]);
        // Cache and failure mark are both settled before the refresh, because Fill reads both. The
        // refresh draws whichever tab is current by then, not necessarily this one.
        missing_.erase(tab);
        nowPage.Refresh(0ms);
      }),
            lifetime_.Bind([this, tab](const api::Rejection& failure) {
              catalogue::ShowFailure(failure.response.data);
              // The empty list says that the courses did not come; the page is not refilled,
              // which would ask again at once.
              missing_.insert(tab);
              // Only the tab still on screen gets the flag directly; for another tab Fill reads it
              // from missing_ when the player returns there.
              const auto page = nowPage.GetPage();
              if (page && tab == lastClickIndex) page->SetValue("coursesMissing", true);
            }));
}

// The cache is looked up by lastClickIndex alone; subject_id matters only for the load started on
// a miss.
List TopicCourse::GetCourse(const Value& subject_id, std::int64_t type_index) {
  const auto found = coursesInfo.find(lastClickIndex);
  if (found == coursesInfo.end()) {
    GetCourseAPI(subject_id.ToInteger());
    return {};
  }
  const std::vector<Package>& packages = found->second;
  if (type_index == 0) {
    List all;
    for (const Package& package : packages) {
      all.insert(all.end(), package.coursesInfo.begin(), package.coursesInfo.end());
    }
    return all;
  }
  // Package n sits at n - 1, so with three packages 1 to 3 are valid and 4 gives an empty list.
  if (type_index < 1 || type_index > static_cast<std::int64_t>(packages.size())) return {};
  return packages[type_index - 1].coursesInfo;
}

// The indexes are the type_index values GetCourse expects: two packages give 0, 1 and 2. Before
// the subject is loaded only the tab for all courses exists.
List TopicCourse::GetClassiFications() const {
  List tabs{Record{{"name", "total"}, {"title", "全部"}, {"index", 0}}};
  const auto found = coursesInfo.find(lastClickIndex);
  if (found == coursesInfo.end()) return tabs;
  std::int64_t index = 0;
  for (const Package& package : found->second) {
    tabs.emplace_back(Record{{"title", package.packageInfo["name"]}, {"index", ++index}});
  }
  return tabs;
}

Record TopicCourse::GetPackageInfo(const Value& package_id) const {
  const auto found = coursesInfo.find(lastClickIndex);
  if (found == coursesInfo.end()) return {};
  for (const Package& package : found->second) {
    if (package.packageInfo["id"] == package_id) return package.packageInfo;
  }
  return {};
}

// The name's prefix picks the atlas, so "buy_class_bot.png" is looked up in buyClass.
std::string TopicCourse::GetIconUrl(std::string_view name) {
  if (name.starts_with("buy_class_")) return atlas::GetIconUrl("buyClass", name);
  if (name.starts_with("common_")) return atlas::GetIconUrl("common1", name);
  return {};
}

void TopicCourse::ShowMsgBox(std::string title, std::string content,
                             std::function<void()> callback) {
  box_msg = {
      .title = std::move(title), .content = std::move(content), .callback = std::move(callback)};
  msgBoxPage.CloseWindow();
  msgBoxPage = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kMsgBox, 24, "TopicCourseMsgBox"));
  const auto page = msgBoxPage.GetPage();
  if (!page) return;
  page->SetValues({{"box_title", box_msg.title}, {"box_content", box_msg.content}});
  page->On("confirm", [this] {
    // The callback is copied before it runs, because it may open another box and replace box_msg
    // while still executing. An empty one is skipped.
    if (const auto callback = box_msg.callback) callback();
  });
  page->On("close", [this] { msgBoxPage.CloseWindow(); });
}

void TopicCourse::Fill(host::Page& page) {
  List tabs;
  for (const Value& tab : subjects) {
    // Hidden tabs are dropped from the rows but keep their index, so the position a shown tab
    // reports still fits the full subjects list.
    if (!tab["show"].IsTruthy()) continue;
    Record shown = tab.Fields();
    shown.Set("selected", tab["index"].ToInteger() == lastClickIndex);
    tabs.emplace_back(std::move(shown));
  }
  List classifications;
  for (const Value& tab : GetClassiFications()) {
    Record shown = tab.Fields();
    shown.Set("selected", tab["index"].ToInteger() == classification_);
    classifications.emplace_back(std::move(shown));
  }
  // May start a load. The list is then empty, and "loaded" below tells the page that this is not a
  // subject without courses.
  const List courses =
      GetCourse(lastClickSubjectId ? Value(*lastClickSubjectId) : Value(), classification_);
  Record package;
  // The tab for all courses has no single package to describe, and a package without open courses
  // has no first course to take the id from; name and text stay blank in both cases.
  if (classification_ > 0 && !courses.empty())
    package = GetPackageInfo(courses.front()["package_id"]);
  page.SetValues({{"subjectRows", std::move(tabs)},
                  {"classRows", std::move(classifications)},
                  {"courseRows", Tiles(courses)},
                  {"package_name", package["name"]},
                  {"package_text", package["description"]},
                  {"panel", GetIconUrl("buy_class_bot.png")},
                  {"loaded", coursesInfo.contains(lastClickIndex)},
                  {"coursesMissing", missing_.contains(lastClickIndex)}});
}

}  // namespace tovimar::lumiko

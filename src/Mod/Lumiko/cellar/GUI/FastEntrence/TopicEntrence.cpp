/*
 * Asks the service for a subject's open courses with requests that block until the answer is in,
 * and lists them on a page of tabs and tiles. ShowPage first sends one request per tab to learn
 * which have courses, notes that in `subjects`, and opens the page only afterwards. From then on
 * Fill redraws from `subjects` and `shownTab_` and asks again for the chosen subject, so the
 * courses found by the probes are not reused. Opening therefore takes twelve requests, and a
 * thirteenth when a tab has courses.
 */
#include "Mod/Lumiko/cellar/GUI/FastEntrence/TopicEntrence.h"

#include <array>

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/FastEntrence/Older.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/Catalogue.h"
#include "engine/core/Log.h"

namespace tovimar::lumiko {
namespace {

// Course rows take the numbers 0 to 5 in turn: the seventh open course of a group gets 0 again.
constexpr std::int64_t kCardLooks = 6;

// The order of the rows matters: Fill looks a tab up at `shownTab_ - 1`, so a tab's `index` has to
// be its place counted from 1. The numbers written here are not those places: the tenth row has
// 13.
constexpr std::array<catalogue::SubjectTab, 12> kTabs = {{{"国学", "chinese", 1, true},
                                                          {"思维", "math", 2, true},
                                                          {"语言", "english", 3, true},
                                                          {"物理", "physics", 4, true},
                                                          {"化学", "chemestry", 5, true},
                                                          {"生物", "biology", 6, true},
                                                          {"政治", "politics", 7, true},
                                                          {"历史", "history", 8, true},
                                                          {"地理", "geography", 9, true},
                                                          {"科学", "science", 13, true},
                                                          {"人文", "humanity", 12, true},
                                                          {"编程", "programming", 10, true}}};

}  // namespace

TopicEntrencePage::TopicEntrencePage() : subjects(catalogue::Tabs(kTabs)) {}

std::optional<List> TopicEntrencePage::GetCourse(std::int64_t subject_id) {
  return Fetch(subject_id).items;
}

TopicEntrencePage::Fetched TopicEntrencePage::Fetch(std::int64_t subject_id) {
  const api::Response answer =
      api::SendAndWait({.url = fmt::format("/coursewares/entrance/topic?subject={}", subject_id)});
  log::Info("TopicEntrencePage", "subject {}: {}", subject_id, answer.data.ToString());
  List items;
  for (const Value& group : answer.data["data"].Items()) {
    std::int64_t position = 0;
    for (const Value& course : group["course_wares"].Items()) {
      // Skipped before `position` moves on, so a closed course leaves no gap in the numbers.
      if (!course["is_open"].IsTruthy()) continue;
      items.emplace_back(Record{{"img", course["cover_file"]["file_url"]},
                                {"id", course["wevora_project_id"]},
                                {"name", course["name"]},
                                {"index", position++ % kCardLooks}});
    }
  }
  // A refusal inside an answer that did come yields no items either, but does not count as
  // missing.
  if (answer.data["code"].ToInteger() != 200) return {.missing = !answer.Succeeded()};
  return {.items = std::move(items)};
}

void TopicEntrencePage::ShowPage(const Value&) {
  searchByName.reset();
  sortMethod = "默认排序";
  subjects = catalogue::Tabs(kTabs);
  // 0 stands for no tab at all; Fill then lists no courses.
  shownTab_ = 0;
  probesMissing_ = false;
  for (Value& tab : subjects) {
    const Fetched fetched = Fetch(tab["subject_id"].ToInteger().value_or(0));
    probesMissing_ = probesMissing_ || fetched.missing;
    const bool has = !fetched.items.value_or(List{}).empty();
    Record shown = tab.Fields();
    shown.Set("show", has);
    // The first subject with courses wins: if the first tab has none and the second and third have
    // some, this stays at 2.
    if (has && shownTab_ == 0) shownTab_ = tab["index"].ToInteger().value_or(1);
    tab = std::move(shown);
  }
  nowPage = older::Open(kPage, 20, "TopicEntrence");
  const auto shown = nowPage.GetPage();
  if (!shown) return;
  // The page holds its handlers, so a shared pointer inside one would let the page keep itself
  // alive.
  const std::weak_ptr<host::Page> weak = shown;
  shown->On("show_tab", [this, weak](Args arguments) {
    shownTab_ = arguments[0].ToInteger().value_or(1);
    if (const auto open = weak.lock()) Fill(*open);
  });
  shown->On("enter_course", [this](Args arguments) {
    catalogue::EnterCourse(arguments[0], [this] { ClosePage(); });
  });
  shown->On("close", [this] { ClosePage(); });
  Fill(*shown);
}

void TopicEntrencePage::ClosePage() { nowPage.CloseWindow(); }

void TopicEntrencePage::Fill(host::Page& shown) {
  List tabs;
  for (const Value& tab : subjects) {
    if (!tab["show"].IsTruthy()) continue;
    Record row = tab.Fields();
    row.Set("selected", tab["index"].ToInteger() == shownTab_);
    tabs.emplace_back(std::move(row));
  }
  List items;
  // Without a tab, the subjects whose answers did not come may have courses all the same.
  bool missing = probesMissing_;
  // Also guards the lookup below against an index from the page that is out of range. With a tab
  // chosen, its own fresh answer decides `missing`, not the probes.
  if (shownTab_ >= 1 && shownTab_ <= static_cast<std::int64_t>(subjects.size())) {
    const Fetched fetched = Fetch(subjects[shownTab_ - 1]["subject_id"].ToInteger().value_or(0));
    items = fetched.items.value_or(List{});
    missing = fetched.missing;
  }
  List tiles;
  for (const Value& item : items) {
    tiles.emplace_back(catalogue::Tile(item["id"], item["name"], item["img"], item["id"]));
  }
  shown.SetValues({{"tabRows", std::move(tabs)},
                   {"courseRows", std::move(tiles)},
                   {"coursesMissing", missing}});
}

}  // namespace tovimar::lumiko

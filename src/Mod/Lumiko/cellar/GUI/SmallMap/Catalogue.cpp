/*
 * Enters a course world by command and holds back the closing of what lies over the old world
 * until a new one has loaded. EnterCourse checks the id, queues the caller's closing function
 * through LeaveWithTheNextWorld, then runs the command. The queue sits in a shared Leaving, which
 * listens for the world-loaded event and then closes the map, the entrance pages and whatever
 * callers queued, in that order. The remaining functions build the toast and the records that the
 * pages share.
 */
#include "Mod/Lumiko/cellar/GUI/SmallMap/Catalogue.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Mod/Lumiko/cellar/GUI/FastEntrence/SystemEntrence.h"
#include "Mod/Lumiko/cellar/GUI/FastEntrence/TopicEntrence.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/FastEntrence.h"
#include "Mod/Lumiko/cellar/GUI/SmallMap/FastEntrence/TopicCourse.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"

namespace tovimar::lumiko::catalogue {
namespace {

constexpr char kCloseMap[] = "Mod.Lumiko.GUI.SmallMap.ClosePage";

/// Every page of the catalogue that the map leads to, old and new, with what it opened over
/// itself: they all lay over the world that the child has left.
void CloseEntrances() {
  FastEntrence& entrances = Use<FastEntrence>();
  entrances.ClosePage();
  entrances.coursePage.CloseWindow();
  entrances.popupPage.CloseWindow();
  TopicCourse& topics = Use<TopicCourse>();
  topics.msgBoxPage.CloseWindow();
  topics.ClosePage();
  Use<TopicEntrencePage>().ClosePage();
  Use<SystemEntrencePage>().ClosePage();
  Use<SystemEntranceChoosePage>().window.CloseWindow();
  Use<CompeteEntrencePage>().ClosePage();
  Use<MainEntrencePage>().ClosePage();
}

/// The pages of the catalogue that wait for the next world before they close.
class Leaving {
 public:
  Leaving()
      : loaded_(Use<host::Events>().AddEventListener(host::kWorldLoaded,
                                                     [this](const Value&) { Leave(); })) {}

  void Add(std::function<void()> leave) {
    // The flag is kept apart from the list because a call with an empty function still has the map
    // and the entrances to close.
    pending_ = true;
    if (leave) leaves_.push_back(std::move(leave));
  }

 private:
  void Leave() {
    // A world that loads with nothing queued closes nothing, and clearing the flag first makes one
    // entry close the pages once.
    if (!std::exchange(pending_, false)) return;
    CloseMap();
    CloseEntrances();
    // The list is emptied before it runs, so a function that queues another does not change the
    // vector being walked.
    for (const auto& leave : std::exchange(leaves_, {})) leave();
  }

  Subscription loaded_;
  bool pending_ = false;
  std::vector<std::function<void()>> leaves_;
};

}  // namespace

void ShowFailure(const Value& answer) { Utils::Toast(answer["message"].TextOr(), "#FF0000"); }

void CloseMap() {
  if (Use<host::Filters>().HasFilter(kCloseMap)) host::ApplyFilters(kCloseMap);
}

bool EnterCourse(const Value& wevoraProjectId, std::function<void()> leave) {
  const auto id = wevoraProjectId.ToInteger();
  // The second comparison refuses a fraction such as 12.5, whatever ToInteger makes of it.
  if (!id || *id <= 0 || wevoraProjectId.ToNumber() != static_cast<double>(*id)) return false;
  // Queued before the command runs, so that a world load raised during the command already finds
  // it.
  LeaveWithTheNextWorld(std::move(leave));
  return host::GameLogic::RunCommand(fmt::format("/connectLumiko {}", *id));
}

void LeaveWithTheNextWorld(std::function<void()> leave) { Use<Leaving>().Add(std::move(leave)); }

Record Tile(const Value& id, const Value& name, const Value& cover, const Value& key, bool open) {
  return {{"id", id}, {"name", name}, {"cover", cover}, {"key", key}, {"is_open", open}};
}

List Tabs(std::span<const SubjectTab> tabs) {
  List records;
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    records.emplace_back(Record{{"name", tabs[i].name},
                                {"title", tabs[i].title},
                                {"index", static_cast<std::int64_t>(i) + 1},
                                {"subject_id", tabs[i].subject_id},
                                {"show", tabs[i].show},
                                {"course", List{}}});
  }
  return records;
}

}  // namespace tovimar::lumiko::catalogue

/*
 * Builds the list of worlds that the user sees and finds rows in it. Both refreshes start from the
 * local worlds and end in Publish, which filters, searches and sorts before it hands the result to
 * the local service, the store and the caller. The row lookups read that stored list, so a row
 * number holds until the next refresh.
 */
#include <algorithm>

#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/SyncService/IgnoreFile.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/World.h"
#include "Mod/VudodUrove/store/Store.h"

namespace tovimar::vudod {
namespace {

// An absent status passes Local, since an empty optional differs from JustRemote, but fails
// Online, which asks for a status first.
bool Passes(const WorldInstance& world, StatusFilter filter) {
  switch (filter) {
    case StatusFilter::Local:
      return world.status != WorldStatus::JustRemote;
    case StatusFilter::Online:
      return world.status && world.status != WorldStatus::JustLocal;
    case StatusFilter::All:
      break;
  }
  return true;
}

// The two searches add up. The text is matched without regard to case against the name or the
// project number, so "12" also keeps project 3127; the folder name must be exactly equal.
void ApplySearch(WorldList& worlds) {
  const Store& store = Use<Store>();
  if (const std::string search = store.GetOr(keys::kSearchText); !search.empty()) {
    std::erase_if(worlds,
                  [pattern = UserPattern(text::ToLower(search))](const WorldInstance& world) {
                    return !pattern.FoundIn(text::ToLower(world.text)) &&
                           !pattern.FoundIn(std::to_string(world.wvProjectId));
                  });
  }
  if (const std::string name = store.GetOr(keys::kSearchFolderName); !name.empty()) {
    std::erase_if(worlds, [&name](const WorldInstance& world) { return world.foldername != name; });
  }
}

void Publish(WorldList worlds, StatusFilter filter, const Callback<const WorldList&>& done) {
  std::erase_if(worlds, [filter](const WorldInstance& world) { return !Passes(world, filter); });
  ApplySearch(worlds);
  Compare::SortWorldList(worlds);
  LocalServiceWorld::SetInternetLocalWorldList(worlds);
  Use<Store>().Set(keys::kCompareWorldList, worlds);
  done(worlds);
}

}  // namespace

void Compare::RefreshWorldList(Callback<const WorldList&> done, StatusFilter filter,
                               ReplyCallback failed) {
  WorldList localWorlds = LocalServiceWorld::GetWorldList();
  // Signed out, the caller's filter is dropped: Online would remove every world that has no
  // status.
  if (!WevoraService::IsSignedIn()) return Publish(std::move(localWorlds), StatusFilter::All, done);
  WevoraServiceWorld::MergeRemoteWorldList(
      std::move(localWorlds),
      [filter, done = std::move(done)](WorldList merged) {
        Publish(std::move(merged), filter, done);
      },
      std::move(failed));
}

void Compare::RefreshLocalWorldList(Callback<const WorldList&> done) {
  Publish(LocalServiceWorld::GetWorldList(), StatusFilter::All, done);
}

void Compare::SortWorldList(WorldList& worlds) {
  // A world without a time sorts as 0: times 300, none, 500 come out as 500, 300, none.
  std::ranges::stable_sort(worlds, std::greater(),
                           [](const WorldInstance& world) { return world.modifyTime.value_or(0); });
}

std::optional<WorldInstance> Compare::GetSelectedWorld(std::size_t index) {
  const auto worlds = Use<Store>().View(keys::kCompareWorldList);
  // The check for 0 guards the subtraction below, which would wrap around.
  if (!worlds || index < 1 || index > worlds->size()) return std::nullopt;
  return (*worlds)[index - 1];
}

std::optional<std::size_t> Compare::GetWorldIndexByFoldername(std::string_view foldername,
                                                              bool shared, bool isZip) {
  const auto worlds = Use<Store>().View(keys::kCompareWorldList);
  if (!worlds) return std::nullopt;
  const auto found = std::ranges::find_if(*worlds, [&](const WorldInstance& world) {
    return world.foldername == foldername && world.shared == shared && world.is_zip == isZip;
  });
  if (found == worlds->end()) return std::nullopt;
  // The first row gives 0 + 1 = 1, which GetSelectedWorld takes back to element 0.
  return static_cast<std::size_t>(found - worlds->begin()) + 1;
}

}  // namespace tovimar::vudod

/*
 * Lists the worlds on this machine as entries that carry both display text and a sortable time.
 * World folders are described from their tag and revision file, archives from the file itself.
 * BuildLocalWorldList joins the two kinds, and its result becomes the rows of the world list.
 */
#include "host/world/LocalLoadWorld.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "engine/fs/Search.h"
#include "engine/runtime/Time.h"
#include "host/world/RemoteWorld.h"
#include "host/world/SaveWorldHandler.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host {
namespace {

// A search that fails is logged and gives an empty list, so a missing worlds folder does not stop
// the caller.
std::vector<fs::Entry> ListFolder(const fs::Path& folder, const fs::SearchOptions& options) {
  auto entries = fs::Search(NormalWorldPath(folder), options);
  if (!entries) log::Warn("LocalLoadWorld", "{}", entries.Message());
  return std::move(entries).ValueOr({});
}

LocalWorldEntry Describe(const fs::Entry& entry, std::string title, std::int64_t saved) {
  const std::tm time = ToLocalTime(saved);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 become "2024-3". The parts are not
  // padded, so sort by `order` and not by this text.
  return {.worldpath = entry.path.string(),
          .remotefile = std::string(RemoteWorld::kLocalScheme) + entry.path.string(),
          .foldername = entry.name,
          .title = std::move(title),
          .writedate = fmt::format("{}-{}-{}-{}-{}", time.tm_year + 1900, time.tm_mon + 1,
                                   time.tm_mday, time.tm_hour, time.tm_min),
          .order = saved,
          .filesize = entry.size,
          .isFolder = entry.isFolder};
}

LocalWorldEntry DescribeFolder(const fs::Entry& entry) {
  // A missing or damaged tag counts as an empty one, so the world is still listed, under its
  // folder's name.
  const std::string name =
      SaveWorldHandler(entry.path).LoadWorldInfo().ValueOr({})["name"].TextOr(entry.name);
  // The revision file dates the last save better than the folder, whose own time need not change
  // when a file inside it is rewritten.
  const auto revision = fs::Stat(entry.path / kRevisionFile);
  // A world named "Castle" in the folder "w1" is shown as "Castle(w1)", which tells apart worlds
  // of the same name.
  return Describe(entry, name == entry.name ? name : fmt::format("{}({})", name, entry.name),
                  revision ? revision->modified : entry.modified);
}

void SortNewestFirst(std::vector<LocalWorldEntry>& worlds) {
  std::ranges::stable_sort(worlds, std::greater(), &LocalWorldEntry::order);
}

}  // namespace

std::string LocalLoadWorld::GetWorldFolder() { return std::string(kWorldsFolder); }

std::string LocalLoadWorld::GetWorldFolderFullPath() {
  return NormalWorldPath(kWorldsFolder).string();
}

std::vector<LocalWorldEntry> LocalLoadWorld::SearchFiles(const fs::Path& folder,
                                                         std::size_t limit) {
  std::vector<LocalWorldEntry> worlds;
  for (const fs::Entry& entry : ListFolder(folder, {.files = false})) {
    // The limit counts worlds, not the other folders passed over, and applies in search order,
    // before the sort.
    if (worlds.size() == limit) break;
    if (IsWorldFolder(entry.path)) worlds.push_back(DescribeFolder(entry));
  }
  SortNewestFirst(worlds);
  return worlds;
}

std::vector<LocalWorldEntry> LocalLoadWorld::BuildLocalWorldList() {
  std::vector<LocalWorldEntry> worlds = SearchFiles(kWorldsFolder);
  for (const fs::Entry& entry : ListFolder(kWorldsFolder, {.filter = "*.zip", .folders = false})) {
    worlds.push_back(Describe(entry, entry.name, entry.modified));
  }
  // The archives were appended after sorted folders, so the whole is sorted again. The sort is
  // stable, so a folder precedes an archive saved in the same second.
  SortNewestFirst(worlds);
  return worlds;
}

}  // namespace tovimar::host

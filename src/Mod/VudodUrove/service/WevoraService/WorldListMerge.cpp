#include "Mod/VudodUrove/service/WevoraService/WorldListMerge.h"

#include <unordered_map>

#include "Mod/VudodUrove/service/LocalService/WorldData.h"
#include "engine/core/Log.h"
#include "host/world/SaveWorldHandler.h"
#include "host/world/StoredWorld.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod {
namespace {

constexpr std::string_view kLogTag = "VudodUrove";

bool IsMultiMember(const OnlineWorld& world) { return world.project.memberCount > 1; }

void WriteProjectId(const std::string& worldpath, ProjectId projectId) {
  // A damaged world is left as it is, for whoever can mend it; it is bound once it would open.
  if (const Result<> whole = host::StoredWorld::Check(worldpath); !whole) {
    return log::Info(kLogTag, "{} is not given its project id: {}", worldpath, whole.Message());
  }
  const host::SaveWorldHandler handler(worldpath);
  auto tag = handler.LoadWorldInfo();
  if (tag) tag->Set("wvProjectId", projectId);
  if (const Result<> saved = tag ? handler.SaveWorldInfo(*tag) : tag.GetError(); !saved) {
    log::Warn(kLogTag, "cannot give {} its project id: {}", worldpath, saved.Message());
  }
}

/// The row's time is the folder's, the copy that is entered and that the sync dialogs call local.
void CompareWithFolder(WorldInstance& row, const WorldInstance& folder) {
  row.worldpath = folder.worldpath;
  row.name = folder.name;
  row.modifyTime = folder.modifyTime;
  if (folder.revision > row.revision) {
    row.status = WorldStatus::LocalBigger;
  } else {
    row.status = folder.revision == row.revision ? WorldStatus::Equal : WorldStatus::RemoteBigger;
    row.revision = folder.revision;
  }
}

class Merge {
 public:
  Merge(const WorldList& local, UserId userId)
      : local_(local), userId_(userId), hasTwin_(local.size()) {
    for (std::size_t i = 0; i < local.size(); ++i) {
      if (!local[i].is_zip) foldersByName_[local[i].foldername].push_back(i);
    }
  }

  /// Absent for a world that cannot have a folder.
  std::optional<WorldInstance> OnlineRow(const OnlineWorld& world) {
    const auto& owner = world.user.username;
    auto path = OnlineWorldPath(
        world.worldName, IsSharedByOther(world) ? std::optional(owner.value_or("")) : std::nullopt);
    if (!path || (owner && !host::IsWorldFolderName(*owner))) return std::nullopt;

    using enum WorldProject::Visibility;
    WorldInstance row = DescribeOnlineWorld(world);
    row.text = ListText(world);
    row.user = world.user;
    row.shared = IsMultiMember(world);
    row.memberCount = world.project.memberCount.value_or(0);
    row.parentProjectId = world.project.parentProjectId.value_or(0);
    row.project.visibility = world.project.visibility == Public ? Public : Private;
    if (const WorldInstance* folder = ClaimFolders(world)) {
      CompareWithFolder(row, *folder);
    } else {
      row.status = WorldStatus::JustRemote;
      row.worldpath = std::move(*path);
      row.name = world.extra["worldTagName"].TextOr();
    }
    return GenerateWorldInstance(std::move(row));
  }

  void AppendLocalOnlyRows(WorldList& rows) const {
    for (std::size_t i = 0; i < local_.size(); ++i) {
      if (!hasTwin_[i]) rows.push_back(GenerateLocalWorldInstance(local_[i]));
    }
  }

 private:
  bool IsSharedByOther(const OnlineWorld& world) const {
    return IsMultiMember(world) && world.user.id.value_or(0) != userId_;
  }

  std::string ListText(const OnlineWorld& world) const {
    const auto tagName = world.extra["worldTagName"].ToText();
    const auto withTagName = [&] { return fmt::format("{}({})", *tagName, world.worldName); };
    if (IsSharedByOther(world)) {
      return world.user.username.value_or("") + '/' + (tagName ? withTagName() : world.worldName);
    }
    const bool showsTag = !IsMultiMember(world) && tagName && *tagName != world.worldName;
    return showsTag ? withTagName() : world.worldName;
  }

  bool IsCopyOf(const WorldInstance& folder, const OnlineWorld& world) const {
    if (!folder.shared) return !IsSharedByOther(world);
    return IsMultiMember(world) && WorldData::GetOwner(folder.worldpath) == world.user.username;
  }

  /// The last folder that is the world's copy, or null. A folder counts as listed with its online
  /// twin by a looser rule: by name, and by whether somebody else owns the world.
  const WorldInstance* ClaimFolders(const OnlineWorld& world) {
    const auto named = foldersByName_.find(world.worldName);
    if (named == foldersByName_.end()) return nullptr;

    const UserId ownerId = world.user.id.value_or(0);
    const WorldInstance* copy = nullptr;
    for (const std::size_t index : named->second) {
      const WorldInstance& folder = local_[index];
      if (folder.shared == (ownerId != 0 && ownerId != userId_)) hasTwin_[index] = true;
      if (!IsCopyOf(folder, world)) continue;
      if (folder.wvProjectId != world.projectId) WriteProjectId(folder.worldpath, world.projectId);
      copy = &folder;
    }
    return copy;
  }

  const WorldList& local_;
  UserId userId_;
  std::vector<bool> hasTwin_;
  std::unordered_map<std::string_view, std::vector<std::size_t>> foldersByName_;
};

}  // namespace

WorldList MergeWorldLists(const std::vector<OnlineWorld>& online, const WorldList& local,
                          UserId userId) {
  Merge merge(local, userId);
  WorldList rows;
  rows.reserve(online.size() + local.size());
  for (const OnlineWorld& world : online) {
    if (auto row = merge.OnlineRow(world)) {
      rows.push_back(std::move(*row));
    } else {
      log::Warn(kLogTag, "the world of project {} is left out: its name or owner is no folder name",
                world.projectId);
    }
  }
  merge.AppendLocalOnlyRows(rows);
  return rows;
}

}  // namespace tovimar::vudod

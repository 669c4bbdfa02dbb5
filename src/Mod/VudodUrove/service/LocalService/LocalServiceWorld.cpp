#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"

#include <algorithm>

#include "Mod/VudodUrove/helper/Dates.h"
#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/LocalService/WorldData.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/LocalLoadWorld.h"
#include "host/world/TamberlynLoginAdapter.h"
#include "host/world/WorldArchive.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"
#include "host/world/WorldRevision.h"

namespace tovimar::vudod::LocalServiceWorld {
namespace {

std::optional<std::string> SignedInUser() {
  return WevoraService::IsSignedIn() ? Use<Store>().Get(keys::kUsername) : std::nullopt;
}

bool IsForeignHomeWorld(const host::LocalWorldEntry& entry) {
  constexpr std::string_view kSuffix = "_main";
  const std::string& name = entry.foldername;
  return entry.isFolder && name.size() > kSuffix.size() && name.ends_with(kSuffix) &&
         name.substr(0, name.size() - kSuffix.size()) != SignedInUser();
}

/// What every record of a folder takes from it; `worldpath` ends with "/".
WorldInstance DescribeFolder(std::string foldername, const std::string& worldpath,
                             const Record& tag) {
  return {.foldername = std::move(foldername),
          .name = tag["name"].TextOr(),
          .revision = host::WorldRevision(worldpath).GetDiskRevision(),
          .worldpath = worldpath,
          .wvProjectId = tag["wvProjectId"].ToInteger().value_or(0),
          .IsFolder = true,
          .parentProjectId = tag["parentProjectId"].ToInteger().value_or(0)};
}

WorldInstance FolderRow(const host::LocalWorldEntry& entry, const Record& tag) {
  WorldInstance world = DescribeFolder(entry.foldername, entry.worldpath + "/", tag);
  world.text = entry.title;
  world.size = tag["size"].ToInteger().value_or(0);
  world.modifyTime = Utils::UnifiedTimestampFormat(entry.writedate);
  return GenerateLocalWorldInstance(std::move(world));
}

WorldInstance ArchiveRow(const host::LocalWorldEntry& entry) {
  std::string name = fs::Path(entry.worldpath).stem().string();
  if (text::Contains(name, ".")) name.clear();
  return GenerateLocalWorldInstance({.text = name,
                                     .foldername = name,
                                     .modifyTime = Utils::UnifiedTimestampFormat(entry.writedate),
                                     .worldpath = entry.worldpath,
                                     .is_zip = true});
}

WorldInstance SharedRow(const host::LocalWorldEntry& entry) {
  const Record tag = LocalService::GetTag(entry.worldpath);
  WorldInstance world = FolderRow(entry, tag);
  if (tag.empty()) {
    log::Info("LocalServiceWorld", "missing tag.xml in {}", entry.foldername);
    return world;
  }
  world.text = fmt::format("{}/{}", WorldData::GetOwner(world.worldpath).value_or(""), world.name);
  if (world.name != world.foldername) world.text += fmt::format("({})", world.foldername);
  world.shared = true;
  return world;
}

}  // namespace

WorldList GetWorldList() {
  WorldList worlds;
  for (const host::LocalWorldEntry& entry : host::LocalLoadWorld::BuildLocalWorldList()) {
    if (IsForeignHomeWorld(entry)) continue;
    worlds.push_back(entry.isFolder ? FolderRow(entry, LocalService::GetTag(entry.worldpath))
                                    : ArchiveRow(entry));
  }
  std::ranges::move(GetSharedWorldList(), std::back_inserter(worlds));
  return worlds;
}

WorldList GetSharedWorldList() {
  std::vector<host::LocalWorldEntry> entries;
  for (const fs::Entry& owner : LocalService::Find(fs::Path(host::kWorldsFolder) / "_shared")) {
    if (!owner.isFolder || owner.name == SignedInUser()) continue;
    std::ranges::move(host::LocalLoadWorld::SearchFiles(owner.path), std::back_inserter(entries));
  }
  std::ranges::stable_sort(entries, std::greater(), &host::LocalWorldEntry::order);
  WorldList worlds;
  std::ranges::transform(entries, std::back_inserter(worlds), SharedRow);
  return worlds;
}

List GetInternetLocalWorldList() {
  auto& page = Use<host::InternetLoadWorld>();
  page.ReloadLocalWorlds();
  return page.GetRows();
}

void SetInternetLocalWorldList(const WorldList& worlds) {
  // The rows of this machine merged with the user's online ones.
  Use<host::InternetLoadWorld>().SetRows(ToValue(worlds).Items(), "internet");
}

std::optional<WorldInstance> SetWorldInstanceByFoldername(std::string_view foldername) {
  const std::string worldpath = Utils::GetWorldPathByFolderName(foldername);
  if (worldpath.empty()) return std::nullopt;
  const Record tag = LocalService::GetTag(worldpath);
  WorldInstance world = DescribeFolder(std::string(foldername), worldpath, tag);
  world.text = world.name;
  world.modifyTime = 0;
  world.fromProjectId = LastSourceProject(tag);
  world.shared = Utils::IsSharedWorldPath(worldpath);
  world.communityWorld = tag["communityWorld"] == true;
  world = GenerateLocalWorldInstance(std::move(world));
  Use<Store>().Set(keys::kCurrentWorld, world);
  return world;
}

bool CheckWorldIsCorrect(const WorldInstance& world) {
  return !world.worldpath.empty() && fs::IsFile(fs::Path(world.worldpath) / host::kWorldConfigFile);
}

std::optional<ProjectId> GetMainWorldProjectId() {
  const auto ids = host::TamberlynLoginAdapter::GetIds(WevoraService::GetEnv());
  return ids.empty() ? std::nullopt : std::optional(ids.front());
}

void SetCommunityWorld(bool isCommunityWorld) {
  Use<host::WorldCommon>().SetWorldTag("communityWorld", isCommunityWorld);
}

bool IsCommunityWorld() { return Use<host::WorldCommon>().GetWorldTag("communityWorld") == true; }

void SaveWorldInfo(const Record& info, Record& attributes) {
  for (const char* name :
       {"communityWorld", "wvProjectId", "parentProjectId", "redirectLoadWorld"}) {
    attributes.Set(name, info[name]);
  }
  LoadWorldInfo(attributes);
  attributes.Set("clientversion", LocalService::GetClientVersion());
}

void LoadWorldInfo(Record& info) {
  info.Set("communityWorld", info["communityWorld"] == true || info["communityWorld"] == "true");
  for (const char* id : {"wvProjectId", "parentProjectId"}) {
    info.Set(id, info[id].ToInteger().value_or(0));
  }
  info.Set("redirectLoadWorld", info["redirectLoadWorld"].TextOr());
}

ProjectId LastSourceProject(const Record& tag) {
  const auto ids = text::Words(tag["fromProjects"].TextOr(), ",");
  return ids.empty() ? 0 : text::ParseInteger(ids.back()).value_or(0);
}

Result<> EncryptWorld(const fs::Path& originFile, const fs::Path& encryptFile) {
  return host::GeneratePackage(originFile, encryptFile);
}

}  // namespace tovimar::vudod::LocalServiceWorld

/*
 * Locates, checks and deletes the local archives of a project's world. A ProjectArchive turns the
 * world's name, owner and commit into as many as two remote sources, and the local file names of
 * these say where copies would lie. The free functions supply its parts: WorldOfProject reads the
 * world from the platform's answer, AuthorizedRemoteWorld makes a source, and
 * CheckDownloadedArchive judges a file once it has been fetched.
 */
#include "Mod/VudodUrove/cellar/Common/LoadWorld/ProjectArchive.h"

#include <algorithm>
#include <ranges>

#include "Mod/VudodUrove/database/CacheProjectId.h"
#include "Mod/VudodUrove/service/GitService/GitWevoraService.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "host/core/Translation.h"
#include "host/ui/MessageBox.h"
#include "host/world/WorldArchive.h"

namespace tovimar::vudod {
namespace {

constexpr char kLogTag[] = "CommandLoadWorld";

void Delete(const fs::Path& file) {
  // A failure is only logged, so that DeleteFromDisk goes on to the remaining files.
  if (const auto removed = fs::RemoveFile(file); !removed)
    log::Warn(kLogTag, "{}", removed.Message());
}

}  // namespace

std::optional<OnlineWorld> WorldOfProject(const Value& detail) {
  Value world = detail["world"];
  // The archive addresses are built from both, so without either there is no world to offer. A
  // missing world name is less serious and is replaced by the project's name.
  if (!world["commitId"].IsString() || !detail["username"].IsString()) return std::nullopt;
  world.Set("username", detail["username"]);
  if (!world["worldName"].IsString()) world.Set("worldName", detail["name"]);
  return FromValue<OnlineWorld>(world);
}

std::string DisplayName(const OnlineWorld& world) {
  return world.extra["worldTagName"].TextOr(world.worldName);
}

std::optional<host::RemoteWorld> AuthorizedRemoteWorld(std::string_view url) {
  auto remote = host::RemoteWorld::LoadFromHref(url);
  if (!remote || remote->IsLocal()) return std::nullopt;
  // While there is no token the request goes out without the header, rather than with an empty
  // Bearer.
  if (const std::string token = WevoraService::GetToken(); !token.empty()) {
    remote->SetHttpHeaders({{"Authorization", "Bearer " + token}});
  }
  return remote;
}

bool HoldsWorld(const fs::Path& archive) {
  const auto found = host::FindWorldArchive(archive);
  // The search may return a path other than the one asked for, which is accepted as it is. If it
  // returns the archive itself, that file must also contain a ":worldconfig.txt".
  return found &&
         (*found != archive || LocalService::IsFileExistInZip(archive, ":worldconfig.txt"));
}

bool CheckDownloadedArchive(ProjectId projectId, const fs::Path& archive) {
  if (HoldsWorld(archive)) return true;
  if (fs::Exists(archive)) {
    host::ShowMessageBox({.text = L("下载的世界已损坏，请重新尝试几次（项目ID：{}）", projectId)});
    log::Warn(kLogTag, "Invalid downloaded file will be deleted: {}", archive.string());
    // FindOnDisk does not look inside a file, so a damaged one left here could be taken for a good
    // copy next time.
    Delete(archive);
  } else {
    host::ShowMessageBox({.text = L("下载世界失败，请重新尝试几次（项目ID：{}）", projectId)});
    log::Warn(kLogTag, "Invalid downloaded file not exist: {}", archive.string());
  }
  return false;
}

ProjectArchive::ProjectArchive(ProjectId projectId, OnlineWorld world)
    : projectId_(projectId), world_(std::move(world)) {
  const Repository repository{world_.worldName, world_.username};
  for (const std::string& url : {GitWevoraService::GetQiNiuArchiveUrl(repository, world_.commitId),
                                 GitWevoraService::GetCdnArchiveUrl(repository, world_.commitId)}) {
    // An address that yields no remote world is left out, so sources_ may hold two, one or none.
    if (auto source = AuthorizedRemoteWorld(url))
      sources_.emplace_back(std::move(*source)).SetProjectId(projectId);
  }
}

std::optional<host::RemoteWorld> ProjectArchive::FindOnDisk() const {
  // Searches from the back, so if both sources have a copy, that of the address added last is
  // used.
  const auto found = std::find_if(sources_.rbegin(), sources_.rend(), [](const auto& source) {
    return host::FindWorldArchive(source.GetLocalFileName()).has_value();
  });
  if (found == sources_.rend()) return std::nullopt;
  return *found;
}

fs::Path ProjectArchive::PackageOf(const host::RemoteWorld& source) {
  // The package lies beside the archive under the same name: "a/b.zip" gives "a/b.pkg".
  return fs::Path(source.GetLocalFileName()).replace_extension(".pkg");
}

bool ProjectArchive::HasPackage() const {
  return std::ranges::any_of(sources_,
                             [](const auto& source) { return fs::Exists(PackageOf(source)); });
}

void ProjectArchive::DeleteFromDisk() const {
  // Goes through all sources, since a copy left under the other address would still be found by
  // FindOnDisk.
  for (const host::RemoteWorld& source : sources_) {
    Delete(source.GetLocalFileName());
    Delete(PackageOf(source));
  }
}

std::optional<ProjectArchive> GetCachedArchive(ProjectId projectId) {
  // Built from the world information saved at the earlier visit, so no request is needed and the
  // commit is the one of that time.
  auto cached = CacheProjectId::GetProjectIdInfo(projectId);
  if (!cached) return std::nullopt;
  return ProjectArchive(projectId, std::move(cached->worldInfo));
}

}  // namespace tovimar::vudod

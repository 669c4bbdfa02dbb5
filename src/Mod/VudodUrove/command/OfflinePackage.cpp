#include "Mod/VudodUrove/command/OfflinePackage.h"

#include "Mod/VudodUrove/cellar/Common/LoadWorld/ProjectArchive.h"
#include "Mod/VudodUrove/database/CacheProjectId.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Environment.h"
#include "host/core/GameLogic.h"
#include "host/world/DownloadWorld.h"

namespace tovimar::vudod {
namespace {

constexpr char kLogTag[] = "LoadWorldCommand";

void Announce(ProjectId projectId) {
  host::GameLogic::RunCommand(
      fmt::format("/sendevent download_offline_world_finish {}", projectId));
}

void Pack(const ProjectArchive& archive, const host::RemoteWorld& source) {
  const ProjectId projectId = archive.GetProjectId();
  const std::string zip = source.GetLocalFileName();
  if (!CheckDownloadedArchive(projectId, zip)) return;

  Result<> done = LocalServiceWorld::EncryptWorld(zip, ProjectArchive::PackageOf(source));
  if (!done) return NoticeFailure(done.Message());
  if (!GetEnvironment().Setting("save_origin_zip") && !(done = fs::RemoveFile(zip))) {
    log::Warn(kLogTag, "{}", done.Message());
  }

  // The older copy goes only now, so that a failed download leaves something to play.
  const auto older = GetCachedArchive(projectId);
  if (older && older->GetWorld().commitId != archive.GetWorld().commitId) older->DeleteFromDisk();
  CacheProjectId::SetProjectIdInfo(projectId, archive.GetWorld());
  Announce(projectId);
}

void Fetch(const ProjectArchive& archive, std::size_t sourceIndex) {
  if (sourceIndex >= archive.Sources().size()) return;
  const host::RemoteWorld& source = archive.Sources()[sourceIndex];
  Use<host::DownloadWorld>().ShowPage(source.GetUrl());
  source.DownloadRemoteFile([=](bool succeeded) {
    Use<host::DownloadWorld>().Close();
    succeeded ? Pack(archive, source) : Fetch(archive, sourceIndex + 1);
  });
}

}  // namespace

void DownloadOfflinePackage(ProjectId projectId) {
  WevoraServiceProject::GetProject(projectId, [projectId](const Reply& reply) {
    const auto world = WorldOfProject(reply.data);
    if (!world) return;

    const auto cached = GetCachedArchive(projectId);
    if (cached && cached->GetWorld().commitId == world->commitId && cached->HasPackage()) {
      log::Warn(kLogTag, "world {} already exists", world->worldName);
      return Announce(projectId);
    }
    Fetch({projectId, *world}, 0);
  });
}

}  // namespace tovimar::vudod

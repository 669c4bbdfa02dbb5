/*
 * Downloads a project's world, encrypts it into a package for offline play and records it in the
 * cache. DownloadOfflinePackage skips the work if the current commit is already packed. Otherwise
 * Fetch walks through the archive's sources until a download succeeds, and Pack does the rest. On
 * success the callback is answered first and the finishing event follows, whether or not anything
 * was downloaded.
 */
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

void Pack(const ProjectArchive& archive, const host::RemoteWorld& source,
          const Callback<bool>& packed) {
  const ProjectId projectId = archive.GetProjectId();
  const std::string zip = source.GetLocalFileName();
  // A file that fails this check ends the attempt; the remaining sources are tried only after
  // failed downloads.
  if (!CheckDownloadedArchive(projectId, zip)) return packed(false);

  Result<> done = LocalServiceWorld::EncryptWorld(zip, ProjectArchive::PackageOf(source));
  if (!done) {
    NoticeFailure(done.Message());
    return packed(false);
  }
  // The plain zip goes once the package exists, unless the setting keeps it. Failure to remove it
  // is only logged, as the package is usable all the same.
  if (!GetEnvironment().Setting("save_origin_zip") && !(done = fs::RemoveFile(zip))) {
    log::Warn(kLogTag, "{}", done.Message());
  }

  // The older copy goes only now, so that a failed download leaves something to play.
  const auto older = GetCachedArchive(projectId);
  // Looked up before the new entry is recorded below. An entry of the same commit is left alone,
  // since that is the version just packed.
  if (older && older->GetWorld().commitId != archive.GetWorld().commitId) older->DeleteFromDisk();
  CacheProjectId::SetProjectIdInfo(projectId, archive.GetWorld());
  packed(true);
  Announce(projectId);
}

void Fetch(const ProjectArchive& archive, std::size_t sourceIndex, const Callback<bool>& packed,
           const std::string& title) {
  // Ends the recursion: with two sources, failures at 0 and 1 lead to index 2 and the answer
  // false.
  if (sourceIndex >= archive.Sources().size()) return packed(false);
  const host::RemoteWorld& source = archive.Sources()[sourceIndex];
  Use<host::DownloadWorld>().ShowPage(title.empty() ? source.GetUrl() : title);
  // The lambda copies the archive, the source and the callback, because the references passed in,
  // one of them to a temporary, need not outlive this call.
  source.DownloadRemoteFile([=](bool succeeded) {
    Use<host::DownloadWorld>().Close();
    succeeded ? Pack(archive, source, packed) : Fetch(archive, sourceIndex + 1, packed, title);
  });
}

}  // namespace

void DownloadOfflinePackage(ProjectId projectId, Callback<bool> done, std::string title) {
  WevoraServiceProject::GetProject(
      projectId, [projectId, done, title = std::move(title)](const Reply& reply) {
        const auto world = WorldOfProject(reply.data);
        if (!world) return done(false);

        const auto cached = GetCachedArchive(projectId);
        // All three must hold: a cached entry of the same commit whose package is gone is fetched
        // again.
        if (cached && cached->GetWorld().commitId == world->commitId && cached->HasPackage()) {
          log::Warn(kLogTag, "world {} already exists", world->worldName);
          done(true);
          return Announce(projectId);
        }
        Fetch({projectId, *world}, 0, done, title);
      });
}

}  // namespace tovimar::vudod

/*
 * Starts worlds of the platform by several routes. A project id goes to a ProjectEntry, or to the
 * copy of an earlier visit; a community world goes through the loadworld command; courses and
 * homeworks share EnterRelease, which downloads from an address with a query. The cached and the
 * release route put the address into the store before the world starts.
 */
#include "Mod/VudodUrove/cellar/Common/LoadWorld/CommonLoadWorld.h"

#include "Mod/VudodUrove/api/BaseApi.h"
#include "Mod/VudodUrove/cellar/Common/LoadWorld/ProjectArchive.h"
#include "Mod/VudodUrove/cellar/Common/LoadWorld/ProjectEntry.h"
#include "Mod/VudodUrove/cellar/MainLogin/MainLogin.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/data/Url.h"
#include "host/core/GameLogic.h"
#include "host/ui/MessageBox.h"
#include "host/world/DownloadWorld.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/WorldCommon.h"

namespace tovimar::vudod::CommonLoadWorld {
namespace {

/// False for a place that has no community world.
bool EnterWorldOf(std::optional<Place> place) {
  // An empty place equals neither value and so is refused here too.
  if (place != Place::Home && place != Place::School) return false;
  const auto worldId =
      Config::GetValue(place == Place::Home ? Config::kHomeWorldId : Config::kSchoolWorldId);
  host::GameLogic::RunCommand(fmt::format("/loadworld -s -force {}", worldId));
  return true;
}

void EnterRelease(std::string_view path, const Record& query) {
  const std::string address = url::WithQuery(kWevoraBaseApi.GetCdnApi() + std::string(path), query);
  const auto world = AuthorizedRemoteWorld(address);
  // Without a usable remote address nothing is shown, and the store keeps its previous file.
  if (!world) return;
  Use<Store>().Set(keys::kCurrentRemoteFile, address);

  const std::string archive = world->GetLocalFileName();
  Use<host::DownloadWorld>().ShowPage(archive);
  // A local file is used again only if HoldsWorld accepts it; a missing or damaged one is fetched
  // anew.
  host::InternetLoadWorld::LoadWorld(
      *world, HoldsWorld(archive) ? host::RefreshMode::Never : host::RefreshMode::Force,
      [](bool, const std::string&) {
        // The result is ignored, so the download page closes after a failure as well.
        Use<host::DownloadWorld>().Close();
        return false;
      });
}

}  // namespace

void EnterWorldById(ProjectId projectId, RefreshMode mode) {
  // No reference is kept here, so an entry with work left after Start has to keep itself alive.
  std::make_shared<ProjectEntry>(projectId, mode)->Start();
}

bool EnterCacheWorldById(ProjectId projectId) {
  const auto cached = GetCachedArchive(projectId);
  // False refers to the record of a visit alone. If the record exists but its archive is gone, the
  // user gets a message and the result is still true.
  if (!cached) return false;
  if (const auto source = cached->FindOnDisk()) {
    Use<Store>().Set(keys::kCurrentRemoteFile, source->GetUrl());
    host::WorldCommon::OpenWorld(source->GetLocalFileName());
  } else {
    host::ShowMessageBox({.text = L("无效的世界文件")});
  }
  return true;
}

void EnterCommunityWorld() {
  const WevoraServiceSession& session = Use<WevoraServiceSession>();
  // Signed-out users get nothing at all; the question for a place is only for those signed in
  // whose place has no community world.
  if (session.IsSignedIn() && !EnterWorldOf(session.GetUserWhere()))
    SelectPlaceAndEnterCommunityWorld();
}

void SelectPlaceAndEnterCommunityWorld() {
  Use<MainLogin>().ShowWhere([](Place place) { EnterWorldOf(place); });
}

void EnterCourseWorld(std::string_view aiCourseId, bool preRelease, std::string_view releaseId) {
  EnterRelease("/ai/courses/download",
               {{"preRelease", preRelease}, {"aiCourseId", aiCourseId}, {"releaseId", releaseId}});
}

void EnterHomeworkWorld(std::string_view aiHomeworkId, bool preRelease,
                        std::string_view releaseId) {
  EnterRelease(
      "/ai/homeworks/download",
      {{"preRelease", preRelease}, {"aiHomeworkId", aiHomeworkId}, {"releaseId", releaseId}});
}

}  // namespace tovimar::vudod::CommonLoadWorld

#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/service/WevoraService/World.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod::WevoraServiceWorld {
namespace {

/// Still without its status. Absent for a world that cannot have a folder.
std::optional<WorldInstance> RecordOf(ProjectId projectId, const OnlineWorld& world) {
  const bool isForeign = world.userId && world.userId != Use<Store>().Get(keys::kUserId);
  const auto path =
      OnlineWorldPath(world.worldName, isForeign ? std::optional(world.username) : std::nullopt);
  if (!path || LocalService::IsZip(host::NormalWorldPath(*path))) return std::nullopt;

  WorldInstance record = DescribeOnlineWorld(world);
  record.name = world.worldName;
  record.worldpath = *path;
  record.wvProjectId = projectId;
  record.parentProjectId = world.parentProjectId;
  record.user = {.id = world.userId, .username = world.username};
  record.shared = world.memberCount > 1;
  record.memberCount = world.memberCount;
  record.communityWorld = world.extra["communityWorld"].IsTruthy();
  return record;
}

void CompareAndSelect(const WorldInstance& record, Callback<> done) {
  Use<Compare>().Init(record.worldpath,
                      [record, done = std::move(done)](std::optional<WorldStatus> status) {
                        WorldInstance compared = record;
                        compared.status = status;
                        Use<Store>().Set(keys::kCurrentWorld, GenerateWorldInstance(compared));
                        done();
                      });
}

}  // namespace

bool SetWorldInstanceByPid(ProjectId projectId, Callback<> done) {
  const auto select = [projectId, done = std::move(done)](const auto& world, int) {
    const auto record = world ? RecordOf(projectId, *world) : std::nullopt;
    if (record) CompareAndSelect(*record, done);
  };
  return WevoraService::IsSignedIn() && GetWorldByProjectId(projectId, select);
}

}  // namespace tovimar::vudod::WevoraServiceWorld

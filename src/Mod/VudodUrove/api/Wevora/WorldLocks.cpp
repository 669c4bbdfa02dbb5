/*
 * Reads, writes and removes a world's lock record, which is found by its project id.
 */
#include "Mod/VudodUrove/api/Wevora/WorldLocks.h"

namespace tovimar::vudod::WevoraWorldLocksApi {

void GetWorldLockInfo(ProjectId pid, ReplyCallback done) {
  kWevoraBaseApi.Get({.path = fmt::format("/worldlocks?pid={}", pid)}, std::move(done));
}

void UpdateWorldLockRecord(const Lock& lock, ReplyCallback done) {
  // Taking and refreshing are the same request, so a caller sends the full lock each time, not
  // just what changed.
  kWevoraBaseApi.Post({.path = "/worldlocks",
                       .params = {{"pid", lock.pid},
                                  {"mode", lock.mode},
                                  {"revision", lock.revision},
                                  {"server", lock.server},
                                  {"password", lock.password}}},
                      std::move(done));
}

void RemoveWorldLockRecord(ProjectId pid, ReplyCallback done) {
  // The project id goes in the parameters here, not in the path.
  kWevoraBaseApi.Delete({.path = "/worldlocks", .params = {{"pid", pid}}}, std::move(done));
}

}  // namespace tovimar::vudod::WevoraWorldLocksApi

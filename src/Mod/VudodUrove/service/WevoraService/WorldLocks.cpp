#include "Mod/VudodUrove/service/WevoraService/WorldLocks.h"

#include <algorithm>
#include <functional>

#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/store/Store.h"

namespace tovimar::vudod {

void WorldLocks::GetLockInfo(ProjectId pid, Callback<const std::optional<LockInfo>&> done) {
  WevoraWorldLocksApi::GetWorldLockInfo(pid, [done = std::move(done)](const Reply& reply) {
    done(reply.Ok() ? FromValue<LockInfo>(reply.data) : std::nullopt);
  });
}

void WorldLocks::UpdateLock(const Lock& lock, ReplyCallback done) {
  heartbeat_.Refresh(std::bind_front(WevoraWorldLocksApi::UpdateWorldLockRecord, lock),
                     std::move(done));
}

void WorldLocks::UpdateLockHeartbeatStart(Lock lock) {
  const ProjectId pid = lock.pid;
  heartbeat_.Start(pid,
                   std::bind_front(WevoraWorldLocksApi::UpdateWorldLockRecord, std::move(lock)));
}

bool WorldLocks::UnlockWorld(Callback<bool> done) {
  heartbeat_.Stop();

  const Store& store = Use<Store>();
  const auto world = store.Get(keys::kCurrentEnterWorld);
  if (!world || !Utils::IsSharedWorld(*world)) return false;
  if (std::ranges::count(world->members, store.GetOr(keys::kUsername)) == 0) {
    done(false);
  } else {
    heartbeat_.Release(
        std::bind_front(WevoraWorldLocksApi::RemoveWorldLockRecord, world->wvProjectId),
        [done = std::move(done)](const Reply& reply) { done(reply.Ok()); });
  }
  return true;
}

}  // namespace tovimar::vudod

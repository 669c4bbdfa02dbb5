#include "Mod/VudodUrove/service/WevoraService/WorldLocks.h"

#include <algorithm>

#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/store/Store.h"

namespace tovimar::vudod {
namespace {

/// From the answer to one refresh to the next request.
constexpr auto kHeartbeatPause = 29s;
constexpr auto kPollPeriod = 3s;

}  // namespace

void WorldLocks::GetLockInfo(ProjectId pid, Callback<const std::optional<LockInfo>&> done) {
  WevoraWorldLocksApi::GetWorldLockInfo(pid, [done = std::move(done)](const Reply& reply) {
    done(reply.Ok() ? FromValue<LockInfo>(reply.data) : std::nullopt);
  });
}

void WorldLocks::UpdateLock(const Lock& lock, ReplyCallback done) {
  ++locksFetching_;
  WevoraWorldLocksApi::UpdateWorldLockRecord(
      lock, lifetime_.Bind([this, done = std::move(done)](const Reply& reply) {
        --locksFetching_;
        done(reply);
      }));
}

void WorldLocks::UpdateLockHeartbeatStart(Lock lock) {
  if (lockHeartbeat_ || unlocksFetching_ > 0) {
    return Timer::After(kPollPeriod,
                        lifetime_.Bind([this, lock] { UpdateLockHeartbeatStart(lock); }))
        .Detach();
  }
  lockHeartbeat_ = lock.pid;
  Beat(lock);
}

bool WorldLocks::UnlockWorld(Callback<bool> done) {
  lockHeartbeat_.reset();
  heartbeat_.Reset();

  const Store& store = Use<Store>();
  const auto world = store.Get(keys::kCurrentEnterWorld);
  if (!world || !Utils::IsSharedWorld(*world)) return false;
  if (std::ranges::count(world->members, store.GetOr(keys::kUsername)) == 0) {
    done(false);
  } else {
    ++unlocksFetching_;
    RemoveLock(world->wvProjectId, std::move(done));
  }
  return true;
}

void WorldLocks::Beat(const Lock& lock) {
  UpdateLock(lock, heartbeat_.Bind([this, lock](const Reply&) {
    Timer::After(kHeartbeatPause, heartbeat_.Bind([this, lock] { Beat(lock); })).Detach();
  }));
}

void WorldLocks::RemoveLock(ProjectId pid, Callback<bool> done) {
  // A refresh that arrived after the removal would take the lock again.
  if (locksFetching_ > 0) {
    return Timer::After(kPollPeriod, lifetime_.Bind([this, pid, done] { RemoveLock(pid, done); }))
        .Detach();
  }
  WevoraWorldLocksApi::RemoveWorldLockRecord(
      pid, lifetime_.Bind([this, done = std::move(done)](const Reply& reply) {
        --unlocksFetching_;
        done(reply.Ok());
      }));
}

}  // namespace tovimar::vudod

#pragma once

#include <optional>
#include <string>

#include "Mod/VudodUrove/api/Wevora/WorldLocks.h"
#include "common/worldlocks/LockHeartbeat.h"
#include "engine/core/Fields.h"

namespace tovimar::vudod {

/// Who is editing a shared world.
struct LockInfo {
  struct Owner {
    UserId userId = 0;
    std::string username;

    static void Fields(auto& self, auto&& field) {
      field("userId", self.userId);
      field("username", self.username);
    }
  };

  std::optional<Owner> owner;
  /// Tells a lock that this run took from one that the same user took elsewhere.
  Value password;
  std::string lastLockTime;

  static void Fields(auto& self, auto&& field) {
    field("owner", self.owner);
    field("password", self.password);
    field("lastLockTime", self.lastLockTime);
  }
};

/// Lets one member at a time edit a shared world: `Use<WorldLocks>()`. Who may enter is for the
/// pages to decide.
class WorldLocks {
 public:
  using Lock = WevoraWorldLocksApi::Lock;

  /// Absent for a free world, and when the request fails.
  static void GetLockInfo(ProjectId pid, Callback<const std::optional<LockInfo>&> done);
  /// Takes the lock or refreshes it, once.
  void UpdateLock(const Lock& lock, ReplyCallback done = {});
  /// Takes the lock and keeps it fresh until UnlockWorld. One heartbeat runs at a time; another
  /// waits for its turn.
  void UpdateLockHeartbeatStart(Lock lock);
  bool HasHeartbeat(ProjectId pid) const { return heartbeat_.Running() == pid; }
  /// Stops the heartbeat and gives up the lock of the entered world. When that is not a shared
  /// world, it returns false and never calls back.
  bool UnlockWorld(Callback<bool> done = {});

 private:
  common::LockHeartbeat heartbeat_;
};

}  // namespace tovimar::vudod

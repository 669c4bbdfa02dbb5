#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "common/worldlocks/LockHeartbeat.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The online platform's worlds and world locks, reached from the education client through the
/// world-sharing client's API modules and store: `Use<WevoraServiceWorld>()`. An operation that
/// needs a signed-in platform user answers false, sends nothing and calls nothing back without one.
/// Its lock heartbeat is its own, apart from the world-sharing client's.
class WevoraServiceWorld {
 public:
  /// The user's joined worlds; on success only.
  bool GetWorldsList(std::function<void(const Value& list, int status)> callback);
  /// The first joined world of that name that is the user's own (`shared` false) or another's;
  /// nil when none is. Nothing when the answer is no list.
  bool GetWorld(const Value& foldername, bool shared, std::function<void(const Value&)> callback);
  /// Updates the world found by GetWorld; on success only.
  bool PushWorld(const Value& params, bool shared, std::function<void(const Value&, int)> callback);
  /// The `world` of the project, or nil; nothing on failure. Refuses an id that is no number or 0.
  bool GetWorldByProjectId(const Value& wvProjectId,
                           std::function<void(const Value& world, int status)> callback);
  /// The lock, or nil on failure.
  bool GetLockInfo(const Value& pid, std::function<void(const Value&)> callback);
  /// Takes or refreshes the lock; the callback gets the answer, or false on failure.
  void UpdateLock(const Value& pid, const Value& mode, const Value& revision, const Value& server,
                  const Value& password, std::function<void(const Value&)> callback);
  /// Refreshes the lock at once and 29 s after each answer, until UnlockWorld. While a heartbeat
  /// runs or an unlock is in flight it tries again every 3 s and answers false.
  bool UpdateLockHeartbeatStart(const Value& pid, const Value& mode, const Value& revision,
                                const Value& server, const Value& password);
  /// Stops the heartbeat, and releases the entered world's lock when it has several members;
  /// then, and only then, calls back.
  void UnlockWorld(std::function<void()> callback);

  /// The two fixed remote worlds compared with the local records, then the local-only records.
  /// A remote world whose name or owner cannot be a folder is logged and left out.
  bool MergeRemoteWorldList(const Value& localWorlds, std::function<void(const List&)> callback);
  /// The merge itself, of remote world records with local ones, for the user of that id.
  static List MergeWorlds(const List& remote, const List& local, std::int64_t userId);

  bool IsLockHeartbeat() const { return heartbeat_.Running().has_value(); }
  bool IsLockFetching() const { return heartbeat_.IsRefreshing(); }
  bool IsUnlockFetching() const { return heartbeat_.IsReleasing(); }

 private:
  common::LockHeartbeat heartbeat_;
};

}  // namespace tovimar::lumiko

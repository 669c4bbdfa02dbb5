#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "common/http/Reply.h"
#include "engine/core/Lifetime.h"

namespace tovimar::common {

/// Keeps the edit lock of a shared world fresh while the world is open; each client owns one and
/// decides itself what to lock and when to let go. The first refresh goes out at once and each
/// further one kHeartbeatPause after the answer to the one before, whatever the answer said. The
/// requests in flight order the traffic: no heartbeat starts while a release is in flight, and no
/// release is sent while a refresh is, since a refresh answered after it would take the lock again.
class LockHeartbeat {
 public:
  static constexpr std::chrono::seconds kHeartbeatPause{29};
  static constexpr std::chrono::seconds kPollPeriod{3};

  /// Sends one request; `answered` gets its answer, once.
  using Send = std::function<void(ReplyCallback answered)>;

  /// One refresh, outside the heartbeat or inside it.
  void Refresh(const Send& refresh, ReplyCallback done = {});
  /// Starts the heartbeat of the project's lock. While one runs or a release is in flight it
  /// answers false, and tries again every kPollPeriod until it can start.
  bool Start(std::int64_t projectId, Send refresh);
  /// Stops the heartbeat; a refresh in flight is still counted until its answer.
  void Stop();
  /// The project whose heartbeat runs.
  std::optional<std::int64_t> Running() const { return running_; }

  /// Sends `release`, after the refreshes in flight have been answered, and tells `done`.
  /// It counts as in flight from this call on.
  void Release(Send release, ReplyCallback done);
  bool IsRefreshing() const { return refreshing_ > 0; }
  bool IsReleasing() const { return releasing_ > 0; }

 private:
  void Beat(const Send& refresh);
  void SendRelease(Send release, ReplyCallback done);

  std::optional<std::int64_t> running_;
  int refreshing_ = 0;
  int releasing_ = 0;
  /// Binds the steps of one heartbeat, so that none of them runs on beside the next.
  Lifetime heartbeat_;
  Lifetime lifetime_;
};

}  // namespace tovimar::common

#include "common/worldlocks/LockHeartbeat.h"

#include "engine/runtime/Timer.h"

namespace tovimar::common {

void LockHeartbeat::Refresh(const Send& refresh, ReplyCallback done) {
  ++refreshing_;
  refresh(lifetime_.Bind([this, done = std::move(done)](const Reply& reply) {
    --refreshing_;
    done(reply);
  }));
}

bool LockHeartbeat::Start(std::int64_t projectId, Send refresh) {
  if (running_ || releasing_ > 0) {
    Timer::After(kPollPeriod, lifetime_.Bind([this, projectId, refresh] {
      Start(projectId, refresh);
    })).Detach();
    return false;
  }
  running_ = projectId;
  Beat(refresh);
  return true;
}

void LockHeartbeat::Stop() {
  running_.reset();
  heartbeat_.Reset();
}

void LockHeartbeat::Beat(const Send& refresh) {
  Refresh(refresh, heartbeat_.Bind([this, refresh](const Reply&) {
    Timer::After(kHeartbeatPause, heartbeat_.Bind([this, refresh] { Beat(refresh); })).Detach();
  }));
}

void LockHeartbeat::Release(Send release, ReplyCallback done) {
  ++releasing_;
  SendRelease(std::move(release), std::move(done));
}

void LockHeartbeat::SendRelease(Send release, ReplyCallback done) {
  if (refreshing_ > 0) {
    Timer::After(kPollPeriod, lifetime_.Bind([this, release, done] {
      SendRelease(release, done);
    })).Detach();
    return;
  }
  release(lifetime_.Bind([this, done = std::move(done)](const Reply& reply) {
    --releasing_;
    done(reply);
  }));
}

}  // namespace tovimar::common

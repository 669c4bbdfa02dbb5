#include "engine/runtime/RateLimiter.h"

#include <algorithm>
#include <chrono>

namespace tovimar {

RateLimiter::RateLimiter(std::string name, double perSecond, std::size_t history)
    : name_(std::move(name)),
      perSecond_(perSecond > 0 ? perSecond : 1),
      history_(std::max<std::size_t>(history, 1)) {}

Instant RateLimiter::NextSlot() const {
  if (passed_.size() < history_) return Now();
  const std::chrono::duration<double> span(static_cast<double>(history_) / perSecond_);
  return passed_.front() + std::chrono::duration_cast<Duration>(span);
}

bool RateLimiter::Submit(Task send) {
  if (waiting_.size() >= kMaxWaiting) return false;
  waiting_.push_back(std::move(send));
  if (!wake_.IsActive()) Drain();
  return true;
}

void RateLimiter::Drain() {
  while (!waiting_.empty()) {
    const Instant slot = NextSlot();
    if (const Instant now = Now(); slot > now) {
      wake_ = Timer::After(slot - now, [this] { Drain(); });
      return;
    }
    passed_.push_back(Now());
    if (passed_.size() > history_) passed_.pop_front();
    Task send = std::move(waiting_.front());
    waiting_.pop_front();
    send();
  }
}

}  // namespace tovimar

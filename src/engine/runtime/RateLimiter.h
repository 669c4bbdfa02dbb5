#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "engine/runtime/Time.h"
#include "engine/runtime/Timer.h"

namespace tovimar {

/// Lets messages through at an average rate, measured over the last `history` that passed: a
/// message passes once the oldest of them is `history / rate` seconds old, so a burst of `history`
/// may pass at once. One that would pass too soon waits its turn; the limiter runs it then.
class RateLimiter {
 public:
  static constexpr std::size_t kMaxWaiting = 64;

  RateLimiter(std::string name, double perSecond, std::size_t history);

  const std::string& Name() const { return name_; }
  double Rate() const { return perSecond_; }
  std::size_t History() const { return history_; }

  /// Runs `send` now or when the rate allows; false when too many wait, and it is dropped.
  bool Submit(Task send);
  std::size_t Waiting() const { return waiting_.size(); }

 private:
  /// When the next message may pass.
  Instant NextSlot() const;
  void Drain();

  std::string name_;
  double perSecond_;
  std::size_t history_;
  std::deque<Instant> passed_;
  std::deque<Task> waiting_;
  Timer wake_;
};

}  // namespace tovimar

#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "engine/runtime/State.h"

namespace tovimar {

using namespace std::chrono_literals;

/// A callback scheduled in the current state, stopped when the handle is assigned to or destroyed.
/// The callback may do either to its own handle.
class [[nodiscard]] Timer {
 public:
  static Timer After(Duration delay, Task task);
  /// A late timer fires once and does not catch up.
  static Timer Every(Duration period, Task task);
  static Timer Every(Duration firstDelay, Duration period, Task task);

  Timer() = default;
  Timer(Timer&& other) noexcept = default;
  Timer& operator=(Timer&& other) noexcept;
  ~Timer() { Stop(); }

  void Stop();
  /// False once it is stopped, and from the moment that a one-shot timer fires.
  bool IsActive() const;
  /// Lets it run until the state ends; bind the callback to the lifetime of what it touches.
  void Detach() { loop_.reset(); }

 private:
  static Timer Start(Duration delay, std::optional<Duration> period, Task task);

  std::weak_ptr<detail::Loop> loop_;
  std::uint64_t id_ = 0;
};

}  // namespace tovimar

#pragma once

#include <thread>

#include "engine/runtime/State.h"

namespace tovimar::app {

/// Turns SIGTERM and SIGINT into a task of the current state, and stops the script that it runs
/// meanwhile. A second signal ends the process at once, for when the orderly way is stuck.
class StopSignals {
 public:
  /// Call it before any thread starts, since threads inherit the signal mask.
  static void Block();

  explicit StopSignals(Task onStop);
  ~StopSignals();

 private:
  std::jthread waiter_;
};

}  // namespace tovimar::app

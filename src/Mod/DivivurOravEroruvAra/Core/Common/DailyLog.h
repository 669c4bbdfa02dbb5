#pragma once

#include <mutex>
#include <string>

#include "engine/core/Subscription.h"

namespace tovimar {
class Runtime;
}

namespace tovimar::ruz {

/// A server's log file of the day, "log/<servername>_<date>.txt". All states write to one process
/// log, so this is a shared service: `Runtime::Shared<DailyLog>()`.
class DailyLog {
 public:
  explicit DailyLog(Runtime& runtime) : runtime_(runtime) {}

  /// Moves the process log to today's file, unless it is there.
  void Roll();

 private:
  Runtime& runtime_;
  std::mutex mutex_;
  std::string name_;
  Subscription file_;
};

}  // namespace tovimar::ruz

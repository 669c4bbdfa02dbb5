#pragma once

#include <chrono>
#include <utility>

#include "engine/runtime/Time.h"

namespace tovimar {

/// For the timing lines of the log.
class Stopwatch {
 public:
  double Seconds() const { return std::chrono::duration<double>(Now() - start_).count(); }
  /// The seconds so far; it then starts again.
  double Lap() { return std::exchange(*this, Stopwatch()).Seconds(); }

 private:
  Instant start_ = Now();
};

}  // namespace tovimar

#pragma once

#include <cstdint>

#include "engine/core/Callback.h"
#include "engine/runtime/Timer.h"

namespace tovimar::vudod {

/// Counts the seconds since the last sign-in or sign-out, and keeps the platform's clock in the
/// store: `Use<PlayTimeClock>()`.
class PlayTimeClock {
 public:
  enum class Event {
    FortyMinutes,
    TwoHours,
    FourHours,
    /// At every tick while the local time reads 22:30.
    Bedtime,
  };

  /// Starts the clock, from the platform's time or else the machine's. Only the first start that
  /// gets that far counts.
  void PreventIndulge(Callback<Event> onEvent = {});
  void ResetIndulge() { gameTime_ = {}; }

 private:
  void Tick();

  std::int64_t serverTime_ = 0;
  std::chrono::seconds gameTime_{};
  Callback<Event> onEvent_;
  Timer timer_;
};

}  // namespace tovimar::vudod

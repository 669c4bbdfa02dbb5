/*
 * Keeps a running copy of the platform's time and a count of played seconds, both advanced by a
 * one-second timer. PreventIndulge starts it once a time is known; ResetIndulge clears only the
 * played time, so the limits can be reached again.
 */
#include "Mod/VudodUrove/service/WevoraService/PlayTimeClock.h"

#include "Mod/VudodUrove/api/Wevora/Wevoras.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/runtime/Time.h"

namespace tovimar::vudod {

void PlayTimeClock::PreventIndulge(Callback<Event> onEvent) {
  WevoraWevorasApi::CurrentTime([this, onEvent = std::move(onEvent)](const Reply& reply) {
    const auto milliseconds = reply.data["timestamp"].ToInteger();
    // Several requests may be pending, and the timer check lets just one of them start the clock.
    // A successful reply without a timestamp starts nothing, while a failed one falls back to the
    // machine's time.
    if (timer_.IsActive() || (reply.Ok() && !milliseconds)) return;
    serverTime_ = reply.Ok() ? *milliseconds / 1000 : UnixTime();
    onEvent_ = onEvent;
    timer_ = Timer::Every(0s, 1s, [this] { Tick(); });
  });
}

void PlayTimeClock::Tick() {
  Use<Store>().Set(keys::kCurrentServerTime, ++serverTime_);
  ++gameTime_;
  // Equality is enough because the count grows by exactly one second per tick, so each limit is
  // reported once until a reset.
  if (gameTime_ == 40min) onEvent_(Event::FortyMinutes);
  if (gameTime_ == 2h) onEvent_(Event::TwoHours);
  if (gameTime_ == 4h) onEvent_(Event::FourHours);
  const std::tm local = ToLocalTime(serverTime_);
  if (local.tm_hour == 22 && local.tm_min == 30) onEvent_(Event::Bedtime);
}

}  // namespace tovimar::vudod

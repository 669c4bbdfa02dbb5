#pragma once

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "engine/net/HttpClient.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/app/Journey.h"

// The service's answers cross real sockets while the clients' clocks are virtual: a loaded machine
// lets many steps of a clock go by before an answer that an idle one has at once. A journey that
// runs a clock on step by step lets each step's answers arrive before the next.

namespace tovimar::test {

/// With the clock standing still, until the requests under way in the current application have
/// been answered. One that the service holds on purpose is a fault of the journey's.
inline void UntilAnswered() {
  if (!Runtime::Current().RunUntil([] { return net::PendingRequestCount() == 0; }, 30s)) {
    ADD_FAILURE() << net::PendingRequestCount() << " requests unanswered for 30 s";
  }
}

/// The clock of `app` runs on by `duration`, a `step` at a time, each after the answers of the one
/// before.
inline void AdvanceAnswered(App& app, Duration duration, Duration step = 1s) {
  for (Duration ran{}; ran < duration; ran += step) {
    app.Activate();
    UntilAnswered();
    app.Advance(step);
  }
}

/// The clock of `app` runs on a `step` at a time, each after the answers of the one before, until
/// `done` holds or `most` has passed; whether it held.
inline bool AdvanceAnsweredUntil(App& app, const std::function<bool()>& done, Duration most,
                                 Duration step = 1s) {
  for (Duration ran{}; ran < most; ran += step) {
    app.Activate();
    UntilAnswered();
    if (done()) return true;
    app.Advance(step);
  }
  app.Activate();
  UntilAnswered();
  return done();
}

}  // namespace tovimar::test

#pragma once

#include "tests/support/app/Journey.h"

namespace tovimar::test {

/// A fresh profile asks for the age before the sign-in page; a person of 14 or older says so, and
/// is not asked again on this machine.
inline App& PassAgeQuestion(App& app) {
  app.UntilPage("AlertWindow");
  app.Until("青少年守护");
  app.Click("confirm");
  app.UntilClosed("AlertWindow");
  return app;
}

}  // namespace tovimar::test

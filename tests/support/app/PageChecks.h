#pragma once

#include "engine/core/Subscription.h"

namespace tovimar::app {
class PageWindow;
}

namespace tovimar::test {

/// While it lives, a template that cannot be read, a script error or an unknown handler fails the
/// test.
class PageErrorsFail {
 public:
  PageErrorsFail();
  /// For a test that provokes them.
  void Allow() { sink_.Cancel(); }

 private:
  Subscription sink_;
};

/// Fails the test for a control or a text that sticks out of the window, unless it is in something
/// that scrolls or clips.
void ExpectControlsInside(const app::PageWindow& window);

}  // namespace tovimar::test

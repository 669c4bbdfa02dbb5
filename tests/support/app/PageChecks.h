#pragma once

#include <memory>
#include <string>
#include <vector>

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

/// What a person meets on the current state's screen that no finished page shows, a line each: two
/// controls that take clicks, can both be reached and overlap (one inside the other is a control
/// in a card, which is fine); one under a window that does not shade it; one above a dialog that
/// waits for its answer; a page that shows nothing but a shade under another shade; a control
/// beyond the screen; a text of any window, sub-pages included, that is cut, by its box or by
/// something that clips it, without its ellipsis; two texts that lie over each other, a notice's
/// over a page's too; a label broken into lines in a control that has room for one line only; the
/// world's key help under a window, or over one below its layer; a control below a shade that a
/// window over the shade hides in part; and a control drawn on top whose
/// press goes elsewhere (see LostClicks).
std::vector<std::string> LayoutFaults(const std::vector<std::shared_ptr<app::PageWindow>>& windows);

/// Each control that a component window draws on top, at a point of what shows of it, but whose
/// press there goes to something else: the window's hover walk, which ranks its elements by their
/// chains of z-indexes, finds another element there, or the press does not bubble up to it.
std::vector<std::string> LostClicks();

}  // namespace tovimar::test

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/gui/Color.h"
#include "engine/gui/Geometry.h"
#include "host/ui/Page.h"
#include "host/ui/PageManager.h"

namespace tovimar::lumiko {

/// Every education page is laid out on this canvas and shrunk to smaller screens.
inline constexpr gui::Size kDesignSize{1920, 1080};
/// What a dialog dims below it: the theme's shade.
inline constexpr gui::Color kDialogShade = gui::Color::Rgb(0x1d2b5a, 0x88);
/// Added to the z-order of a window under the root UI object: above every viewport page, and below
/// the dialogs (the host's message boxes, the exit question, the guides) and the in-world menu that
/// opens over it. A root window of z-order 100 or more stands among the dialogs.
inline constexpr int kRootLayer = host::kDialogLayer - 100;

/// How a page window is opened; lengths are design units.
struct ShowRecord {
  /// The template's resource path, with a query for the page's first values.
  std::string url;
  /// "_lt", "_lb", "_rt", "_ct" or "_fi" (then the rectangle holds margins); "_lt" when absent.
  std::optional<std::string> alignment;
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  int zorder = 1;
  bool allowDrag = false;
  bool click_through = false;
  /// Esc closes the page when nothing in front of it takes the key.
  bool enableEscKey = false;
  /// Under the root UI object rather than the scene viewport's: above every viewport page,
  /// whatever their z-order.
  bool rootParent = false;
  /// A blank page under a dialog that dims the screen itself: it takes the presses beside the
  /// dialog and dims nothing, so that the screen is dimmed once.
  bool backdrop = false;
  /// Only for finding the page from the console; opening a page again opens a second window.
  std::string name;

  /// From a script's record: `x` wins over `left` and `y` over `top`; other keys are ignored.
  static ShowRecord FromRecord(const Value& record);
  /// The whole canvas, centred: a dialog with its own shade.
  static ShowRecord FullCanvas(std::string url, int zorder, std::string name) {
    return {.url = std::move(url),
            .alignment = "_ct",
            .left = -kDesignSize.width / 2,
            .top = -kDesignSize.height / 2,
            .width = kDesignSize.width,
            .height = kDesignSize.height,
            .zorder = zorder,
            .name = std::move(name)};
  }
};

/// The factors by which a page is drawn under a parent of that size: each axis shrinks to fit, and
/// neither grows. Near 4:3 and 7:5 (an aspect strictly between 1.3 and 1.5) both follow the width,
/// so the page keeps its shape.
gui::Size DesignScale(gui::Size parent);

/// A page window, as its opener keeps it. The page manager owns the window itself: dropping this
/// handle leaves it open, and after the window has closed, however that came, the handle is inert.
class AdaptWindow {
 public:
  AdaptWindow() = default;
  explicit AdaptWindow(const std::shared_ptr<host::Page>& page) : page_(page) {}

  /// Opens the page at once, whatever else is open.
  static AdaptWindow QuickWindow(const ShowRecord& record);

  void CloseWindow() const;
  /// Closes a prompt and runs `open`, whose pages stand where the prompt stood at least: what a
  /// prompt over a page leads to comes in front of that page, not under it.
  void CloseAndOpenInItsPlace(const std::function<void()>& open) const;
  /// Fills the page again from its controller after `delay`.
  void Refresh(Duration delay = {}) const;
  bool IsVisible() const;
  /// Null once the window has closed.
  std::shared_ptr<host::Page> GetPage() const { return page_.lock(); }

 private:
  std::weak_ptr<host::Page> page_;
};

}  // namespace tovimar::lumiko

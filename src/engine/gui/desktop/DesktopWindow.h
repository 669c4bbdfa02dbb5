#pragma once

#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/core/Signal.h"

namespace tovimar::gui {

/// Shows the current state's Screen in a window of the desktop, at the screen's size, and gives it
/// the window's input and the system's clipboard. At most one may exist in a process.
class DesktopWindow {
 public:
  /// Fails where there is no display. With `fitDisplay`, a screen larger than the display's free
  /// area is made smaller, side by side, so that the whole window and its title bar are seen.
  static Result<std::unique_ptr<DesktopWindow>> Open(const std::string& title,
                                                     bool fitDisplay = true);
  ~DesktopWindow();

  void SetTitle(const std::string& title);
  /// Shows the window above the others and gives it the input.
  void Raise();

  /// One turn of the main loop: runs the state's pending work, shows the screen if it changed (at
  /// most 60 times a second), sleeps until there is input or more work, and delivers the input.
  /// It does not sleep once the runtime has been asked to exit.
  void Step();
  /// Whether the person has asked to close the window, which Step has yet to deliver. For use
  /// while the loop is held up.
  bool IsCloseWaiting();

  /// The person asked to close the window; it stays open until it is destroyed.
  Signal<> closeRequested;

 private:
  struct Platform;
  explicit DesktopWindow(std::unique_ptr<Platform> platform);

  std::unique_ptr<Platform> platform_;
};

}  // namespace tovimar::gui

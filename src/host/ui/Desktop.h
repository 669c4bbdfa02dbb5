#pragma once

namespace tovimar::host {

/// Leaving a world and leaving the application.
class Desktop {
 public:
  /// Asks whether to save, through the filter "ShowExitDialog" or a box of its own, then leaves the
  /// world for the main page.
  void OnLeaveWorld();
  /// The window's close button: asks about unsaved changes, then exits.
  void OnClickExit();
  /// Applies the filter "on_exit", whose continuation is ForceExit.
  void Exit(bool restart = false);
  /// Leaves the world without saving and ends the program; or with `restart` closes every window
  /// and starts again from the sign-in screens.
  void ForceExit(bool restart = false);

  /// Set while the exit dialog is open, so that it opens once. Whoever shows it clears this.
  bool isExiting = false;
};

}  // namespace tovimar::host

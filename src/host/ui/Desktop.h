#pragma once

#include <functional>

#include "engine/core/Lifetime.h"
#include "engine/core/Signal.h"
#include "engine/runtime/Timer.h"

namespace tovimar::host {

/// What surrounds a world on the screen, and the ways out of a world and of the application.
class Desktop {
 public:
  /// Puts the notices on the screen, and makes the menu bar and the main page follow the world, for
  /// as long as `owner` lasts.
  void Start(Lifetime& owner);

  /// Asks whether to save, through the filter "ShowExitDialog" or a box of its own, then leaves the
  /// world for the main page.
  void OnLeaveWorld();
  /// Asks about unsaved changes before a step that may lead out of the world.
  static void AfterOfferingToSave(std::function<void()> step);
  /// The window's close button: asks about unsaved changes, then exits.
  void OnClickExit();
  /// For a stop signal, when nobody can be asked: saves what has changed, then exits.
  void SaveAndExit();
  /// Applies the filter "on_exit", whose continuation is ForceExit.
  void Exit(bool restart = false);
  /// Leaves the world without saving and ends the program; or with `restart` closes every window
  /// and starts again from the sign-in screens.
  void ForceExit(bool restart = false);

  /// Gives a handler what keeps the program running: it calls the task once it is done.
  using Hold = std::function<Task()>;
  /// Emitted on the way out of the program, once the world is left: what must still reach a
  /// service, such as the report on that world, holds the program until it has its answer. The
  /// program ends when every hold is released, or after kLongestExitWait whatever is left, so a
  /// service that does not answer never keeps it from ending; asked to exit again meanwhile, it
  /// ends at once.
  Signal<const Hold&> ending;
  static constexpr Duration kLongestExitWait = 5s;

  /// Brings the application's window in front of the others, where there is one.
  void BringToFront() { raiseRequested.Emit(); }
  Signal<> raiseRequested;

  /// Set while the exit dialog is open, so that it opens once. Whoever shows it clears this.
  bool isExiting = false;

 private:
  void EndWhenReleased();

  Timer exitWait_;
};

}  // namespace tovimar::host

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Signal.h"
#include "engine/gui/Container.h"
#include "engine/runtime/Timer.h"

namespace tovimar::app {

/// Uses the current state's screen as a person would: it reads what is shown and sends real input
/// events. Whatever needs something on the screen waits for it to appear. On a virtual clock,
/// waiting moves the clock, by at most three seconds a wait.
class Driver {
 public:
  explicit Driver(Duration patience = 15s) : patience_(patience) {}

  /// The open pages, and the controls on the screen.
  std::string Pages();
  /// All visible text, a line for each piece.
  std::string Text();

  /// Clicks the topmost control that can be reached and has that name, or else that label, or else
  /// a label that contains it.
  Result<> Click(std::string_view nameOrLabel);
  /// Replaces the text of a field.
  Result<> Type(std::string_view field, std::string_view text);
  /// "enter", "ctrl+a".
  Result<> Key(std::string_view chord);
  /// A slash command, as if it had been typed.
  Result<> Command(std::string_view line);
  Result<> Until(std::string_view text);
  /// A relative path is taken from the working folder.
  Result<> Shot(const std::string& file);

  bool WaitFor(const std::function<bool()>& done);
  /// The control that Click would take now.
  std::optional<gui::Control> Find(std::string_view nameOrLabel, bool fieldsOnly = false);
  /// Lets what the last step started, page refreshes included, come to rest.
  void Pause();

  /// After each pause, with its length; for a test that has other runtimes to keep going.
  Signal<Duration> paused;

 private:
  Result<> Press(std::string_view nameOrLabel, bool fieldsOnly);

  Duration patience_;
};

}  // namespace tovimar::app

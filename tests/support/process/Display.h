#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/process/Process.h"

namespace tovimar::test {

/// An X server of its own, on which programs show real windows and get real input.
class Display {
 public:
  Display();

  /// For a Process that is to appear here.
  Process::Options ForProgram() const { return {.variables = {{"DISPLAY", name_}}}; }

  /// Runs xdotool with these blank-separated words: "mousemove 10 20 click 1".
  void Do(std::string_view words) const;
  void Type(std::string_view text) const;
  /// Moves the pointer to this point of the window that has the keyboard, counted from its corner.
  void MoveInWindow(double x, double y) const;
  /// Waits for a window whose title matches, and gives it the keyboard.
  void WaitForWindow(std::string_view titlePattern) const;

 private:
  std::string Xdotool(std::vector<std::string> words) const;

  Process server_;
  std::string name_;
};

}  // namespace tovimar::test

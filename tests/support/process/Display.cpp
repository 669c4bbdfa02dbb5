#include "tests/support/process/Display.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Text.h"

namespace tovimar::test {

Display::Display()
    : server_({"Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               "-noreset"}) {
  while (!server_.Output().ends_with('\n')) {
    if (server_.Wait(std::chrono::seconds(1)))
      throw std::runtime_error("Xvfb: " + server_.Errors());
  }
  name_ = ':' + std::string(text::Trim(server_.Output()));
}

std::string Display::Xdotool(std::vector<std::string> words) const {
  words.insert(words.begin(), "xdotool");
  const Finished run = RunProgram(words, {}, ForProgram());
  if (run.status != 0) throw std::runtime_error(text::Join(words, " ") + ": " + run.errors);
  return run.output;
}

void Display::Do(std::string_view words) const { Xdotool(text::Words(words)); }
void Display::Type(std::string_view text) const { Xdotool({"type", std::string(text)}); }

void Display::MoveInWindow(double x, double y) const {
  Xdotool({"getwindowfocus", "mousemove", "--window", "%1", fmt::format("{:.0f}", x),
           fmt::format("{:.0f}", y)});
}

void Display::WaitForWindow(std::string_view titlePattern) const {
  Xdotool({"search", "--sync", "--onlyvisible", "--name", std::string(titlePattern), "windowfocus",
           "--sync"});
}

}  // namespace tovimar::test

#include "app/console/Driver.h"

#include <ranges>

#include "engine/core/Text.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"
#include "host/core/CommandManager.h"
#include "host/ui/PageManager.h"

namespace tovimar::app {
namespace {

using gui::Control;

constexpr Duration kStep = 20ms;
constexpr Duration kMostVirtualTime = 3s;

std::string_view KindName(Control::Kind kind) {
  switch (kind) {
    case Control::Kind::Text:
      return "text";
    case Control::Kind::Button:
      return "button";
    case Control::Kind::Field:
      return "field";
    case Control::Kind::CheckBox:
      return "checkbox";
    case Control::Kind::Radio:
      return "radio";
    case Control::Kind::Select:
      return "select";
    case Control::Kind::Other:
      break;
  }
  return "control";
}

gui::Point Middle(const gui::Rect& rect) {
  return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

/// The controls that a press would reach, the topmost window's first.
std::vector<Control> ReachableControls() {
  gui::Screen& screen = Use<gui::Screen>();
  std::vector<Control> reachable;
  for (const auto& window : screen.Root().Children() | std::views::reverse) {
    for (Control& control : window->ListControls()) {
      if (!control.enabled || control.rect.width <= 0 || control.rect.height <= 0) continue;
      const auto hit = screen.ContainerAt(Middle(control.rect));
      if (hit && window->Encloses(*hit)) reachable.push_back(std::move(control));
    }
  }
  return reachable;
}

/// Lower is better; absent for no match.
std::optional<int> Rank(const Control& control, std::string_view wanted) {
  const int plainText = control.kind == Control::Kind::Text;
  if (control.name == wanted) return 0;
  if (control.label == wanted) return 1 + plainText;
  if (text::Contains(control.label, wanted)) return 3 + plainText;
  return std::nullopt;
}

std::string ShownText() {
  std::string shown;
  for (const Control& control : Use<gui::Screen>().Root().ListControls()) {
    const bool showsValue =
        control.kind == Control::Kind::Field || control.kind == Control::Kind::Select;
    const std::string& piece = showsValue && !control.value.empty() ? control.value : control.label;
    if (!piece.empty()) shown += piece + '\n';
  }
  return shown;
}

}  // namespace

void Driver::Pause() {
  Runtime& runtime = Runtime::Current();
  if (runtime.GetEnvironment().virtualTime) {
    runtime.Advance(kStep);
  } else {
    runtime.RunUntil([] { return false; }, kStep);
    runtime.Main().RunPending();
  }
  paused.Emit(kStep);
}

bool Driver::WaitFor(const std::function<bool()>& done) {
  Runtime& runtime = Runtime::Current();
  const Instant lastVirtualStep = runtime.Now() + kMostVirtualTime;
  const Instant deadline = std::chrono::steady_clock::now() + patience_;
  Pause();
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline || runtime.ExitStatus()) return false;
    runtime.RunUntil([] { return false; }, kStep / 4);
    if (runtime.Now() < lastVirtualStep) {
      Pause();
    } else {
      paused.Emit(Duration::zero());
    }
  }
  return true;
}

std::string Driver::Pages() {
  Pause();
  std::string listing;
  for (const auto& page : Use<host::PageManager>().Pages()) {
    listing += fmt::format("page {} ({})\n", page->Name(), page->TemplatePath());
  }
  for (const Control& control : Use<gui::Screen>().Root().ListControls()) {
    if (control.kind == Control::Kind::Text) continue;
    listing +=
        fmt::format("  {} {} \"{}\"{}{}{}\n", KindName(control.kind), control.name, control.label,
                    control.value.empty() ? "" : " = " + control.value,
                    control.enabled ? "" : " (disabled)", control.focused ? " (focused)" : "");
  }
  return listing;
}

std::string Driver::Text() {
  Pause();
  return ShownText();
}

std::optional<Control> Driver::Find(std::string_view nameOrLabel, bool fieldsOnly) {
  std::optional<Control> best;
  for (const Control& control : ReachableControls()) {
    if (fieldsOnly && control.kind != Control::Kind::Field) continue;
    const auto rank = Rank(control, nameOrLabel);
    if (rank && (!best || rank < Rank(*best, nameOrLabel))) best = control;
  }
  return best;
}

Result<> Driver::Press(std::string_view nameOrLabel, bool fieldsOnly) {
  if (nameOrLabel.empty()) return Fail("a name or a label is needed");
  std::optional<Control> control;
  if (!WaitFor([&] { return (control = Find(nameOrLabel, fieldsOnly)).has_value(); })) {
    return Fail("no {} \"{}\" can be reached", fieldsOnly ? "field" : "control", nameOrLabel);
  }
  Use<gui::Screen>().Click(Middle(control->rect));
  Pause();
  return {};
}

Result<> Driver::Click(std::string_view nameOrLabel) { return Press(nameOrLabel, false); }

Result<> Driver::Type(std::string_view field, std::string_view text) {
  if (auto pressed = Press(field, true); !pressed) return pressed;
  gui::Screen& screen = Use<gui::Screen>();
  screen.Strike({gui::Key::A, {.control = true}});
  if (text.empty()) {
    screen.Strike({gui::Key::Backspace});
  } else {
    screen.CommitText(std::string(text));
  }
  Pause();
  return {};
}

Result<> Driver::Key(std::string_view chord) {
  const auto parsed = gui::KeyChord::Parse(chord);
  if (!parsed) return Fail("there is no key \"{}\"", chord);
  Pause();
  Use<gui::Screen>().Strike(*parsed);
  Pause();
  return {};
}

Result<> Driver::Command(std::string_view line) {
  Result<> result = Use<host::CommandManager>().RunTyped(line);
  Pause();
  return result;
}

Result<> Driver::Until(std::string_view text) {
  if (WaitFor([&] { return text::Contains(ShownText(), text); })) return {};
  return Fail("\"{}\" did not appear", text);
}

Result<> Driver::Shot(const std::string& file) {
  if (file.empty()) return Fail("a file name is needed");
  Pause();
  return Use<gui::Screen>().Frame().Save(std::filesystem::absolute(file));
}

}  // namespace tovimar::app

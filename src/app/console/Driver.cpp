/*
 * Finds controls on the screen, sends them mouse and key input, and lists what is shown. Click and
 * Type go through Press, where WaitFor repeats Find, and ScrollTo when nothing is found, until a
 * control can be reached or the wait ends. Pause is the step they share: it lets the runtime work
 * and then emits paused. The runtime's clock may be virtual, so patience is measured on the steady
 * clock instead.
 */
#include "app/console/Driver.h"

#include <algorithm>
#include <ranges>

#include "engine/core/Text.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Runtime.h"
#include "host/core/CommandManager.h"
#include "host/ui/PageManager.h"
#include "host/view/WorldView.h"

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

/// The controls that a press would reach, the topmost window's first.
std::vector<Control> ReachableControls() {
  gui::Screen& screen = Use<gui::Screen>();
  std::vector<Control> reachable;
  const auto windows = screen.Root().Children();
  for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
    for (Control& control : (*window)->ListControls()) {
      if (!control.enabled || control.rect.IsEmpty()) continue;
      // A control counts only if its centre hits something inside its own window; one covered
      // there by another window is left out.
      const auto hit = screen.ContainerAt(control.rect.Center());
      if (hit && (*window)->Encloses(*hit)) reachable.push_back(std::move(control));
    }
  }
  return reachable;
}

/// Lower is better; absent for no match.
std::optional<int> Rank(const Control& control, std::string_view wanted) {
  // Adds one for plain text, so that a control wins over a caption with the same words. For "OK",
  // a button labelled "OK" ranks 1, the text "OK" 2, and a button "OK, go" 3.
  const int plainText = control.kind == Control::Kind::Text;
  if (control.name == wanted) return 0;
  if (control.label == wanted) return 1 + plainText;
  if (text::Contains(control.label, wanted)) return 3 + plainText;
  return std::nullopt;
}

/// If a window holds the control out of view, turns the wheel over the listed control before it
/// (or else the one after), which is in the same list.
void ScrollTo(std::string_view wanted) {
  gui::Screen& screen = Use<gui::Screen>();
  const auto shows = [](const Control& control) { return !control.rect.IsEmpty(); };
  const auto windows = screen.Root().Children();
  for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
    const std::vector<Control> controls = (*window)->ListControls();
    // Rank is tested for being present, not for its number, so an exact name, which ranks 0,
    // matches as well.
    const auto hidden = std::ranges::find_if(
        controls, [&](const Control& control) { return !shows(control) && Rank(control, wanted); });
    if (hidden == controls.end()) continue;

    // A reverse iterator made from hidden points at the element before it, so the search runs
    // backwards from there and finds the nearest shown control.
    const auto before = std::find_if(std::reverse_iterator(hidden), controls.rend(), shows);
    const auto after = std::find_if(hidden, controls.end(), shows);
    for (const Control* neighbour : {before == controls.rend() ? nullptr : &*before,
                                     after == controls.end() ? nullptr : &*after}) {
      if (!neighbour) continue;
      screen.MoveMouse(neighbour->rect.Center());
      // Both pointers are into the same vector, so comparing them gives the list order: -1 when
      // the hidden control comes later, 1 when it comes earlier.
      screen.TurnWheel(neighbour < &*hidden ? -1 : 1);
      // A neighbour outside the list scrolls nothing.
      const auto samePlace = [](const Control& a, const Control& b) { return a.rect == b.rect; };
      // If any control has moved, one turn is enough for this call; WaitFor asks again and the
      // next call turns further. If none has moved, the other neighbour is tried.
      if (!std::ranges::equal(controls, (*window)->ListControls(), samePlace)) return;
    }
    return;
  }
}

std::string ShownText() {
  std::string shown;
  for (const std::string& line : Use<host::WorldView>().ShownTexts()) shown += line + '\n';
  for (const Control& control : Use<gui::Screen>().Root().ListControls()) {
    const bool showsValue =
        control.kind == Control::Kind::Field || control.kind == Control::Kind::Select;
    // A field or a selection shows its value, and its label only while the value is empty.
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
    // The condition is never true, so this runs for the whole step in real time; on a virtual
    // clock the step is made by Advance instead.
    runtime.RunUntil([] { return false; }, kStep);
    runtime.Main().RunPending();
  }
  paused.Emit(kStep);
}

// Two limits apply: patience in steady time, and three seconds on the runtime's clock, which is
// 150 steps of 20 ms. The first pause lets earlier input take effect before the condition is
// asked. The condition is asked before the deadline is checked, so one that holds at the last
// moment still counts.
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
      // The runtime's clock has used up its share, so only real time passes now, in slices of 5
      // ms. The zero length still lets listeners do their work without adding time.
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
    // A line reads, for example: field user "Name" = Ann (focused).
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
    // Only a strictly better rank replaces the best so far. Between equals the first stays, which
    // is the one in the topmost window.
    if (rank && (!best || rank < Rank(*best, nameOrLabel))) best = control;
  }
  return best;
}

Result<> Driver::Press(std::string_view nameOrLabel, bool fieldsOnly) {
  // An empty text would equal the name of any unnamed control and so get the best rank.
  if (nameOrLabel.empty()) return Fail("a name or a label is needed");
  std::optional<Control> control;
  const auto reach = [&] {
    // Looked up afresh on every try, so the click below uses the place found by the last one and
    // not where the control was before scrolling.
    control = Find(nameOrLabel, fieldsOnly);
    if (!control) ScrollTo(nameOrLabel);
    return control.has_value();
  };
  if (!WaitFor(reach)) {
    return Fail("no {} \"{}\" can be reached", fieldsOnly ? "field" : "control", nameOrLabel);
  }
  Use<gui::Screen>().Click(control->rect.Center());
  Pause();
  return {};
}

Result<> Driver::Click(std::string_view nameOrLabel) { return Press(nameOrLabel, false); }

Result<> Driver::Type(std::string_view field, std::string_view text) {
  if (auto pressed = Press(field, true); !pressed) return pressed;
  gui::Screen& screen = Use<gui::Screen>();
  // The press has put the focus in the field; selecting everything makes the new text replace the
  // old. With no new text, Backspace deletes the selection.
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
  // Pauses after a failed command too, and the result kept above is returned unchanged.
  Pause();
  return result;
}

Result<> Driver::Until(std::string_view text) {
  // Uses ShownText and not Text, which would add a pause of its own to those of WaitFor.
  if (WaitFor([&] { return text::Contains(ShownText(), text); })) return {};
  return Fail("\"{}\" did not appear", text);
}

Result<> Driver::Shot(const std::string& file) {
  if (file.empty()) return Fail("a file name is needed");
  Pause();
  return Use<gui::Screen>().Frame().Save(std::filesystem::absolute(file));
}

}  // namespace tovimar::app

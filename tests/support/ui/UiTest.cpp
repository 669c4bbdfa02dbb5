/*
 * Turns element ids and visible labels into points on the screen and sends mouse and keyboard
 * input there. Lookups by id walk the element tree of `window_`, while lookups by label read the
 * controls that the current screen lists, so they also reach what lies outside that window. Eval
 * runs in `window_` and needs a window to have been shown before it.
 */
#include "tests/support/ui/UiTest.h"

#include <cstdlib>
#include <ostream>
#include <ranges>
#include <stdexcept>

#include "engine/data/Utf8.h"

namespace tovimar::gui {

// GoogleTest finds these overloads by argument-dependent lookup, so they have to stand in the
// namespace of the types they print.
void PrintTo(const Point& point, std::ostream* stream) { *stream << point.x << "," << point.y; }
void PrintTo(const Size& size, std::ostream* stream) {
  *stream << size.width << "x" << size.height;
}
void PrintTo(const Rect& rect, std::ostream* stream) {
  *stream << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}

}  // namespace tovimar::gui

namespace tovimar::test {
namespace {

using ruz::ui::Element;

// Goes depth first and tests an element before its children, so the first match in tree order wins
// when an id occurs twice.
Element* Search(Element* element, std::string_view id) {
  // A null element is handed back as it is, so a search before any window is shown finds nothing.
  if (!element || element->GetAttrStringValue("id") == id) return element;
  for (const auto& child : element->GetChildElementList()) {
    if (Element* found = Search(child.get(), id)) return found;
  }
  return nullptr;
}

}  // namespace

ruz::ui::Window& UiDriver::ShowBody(std::string_view body, ruz::ui::WindowParams params) {
  // Only the literal is parsed as a format, so braces inside `body` arrive unchanged.
  return Show(fmt::format(R"(<html style="width: 100%; height: 100%">{}</html>)", body),
              std::move(params));
}

Element& UiDriver::FindElement(std::string_view id) const {
  Element* found = Search(window_.get(), id);
  if (!found) throw std::runtime_error(fmt::format("no element has the id \"{}\"", id));
  return *found;
}

gui::Rect UiDriver::BoxOf(std::string_view id) const {
  const Element& element = FindElement(id);
  return gui::Rect::At(element.GetScreenPos(), element.GetSize());
}

Value UiDriver::Eval(std::string_view expression) const {
  // The code is prefixed with `return`, so `expression` has to be a single expression and not a
  // statement.
  const auto result = window_->ExecCode(fmt::format("return {}", expression));
  if (!result) throw std::runtime_error(result.Message());
  return *result;
}

gui::Control UiDriver::FindControl(std::string_view nameOrLabel) {
  const auto controls = GetScreen().Root().ListControls();
  // Walked from the end, so of several controls with the same text the one listed last is taken.
  for (const gui::Control& control : controls | std::views::reverse) {
    if (control.name == nameOrLabel || control.label == nameOrLabel) return control;
  }
  throw std::runtime_error(
      fmt::format("\"{}\" is not among: {}", nameOrLabel, text::Join(ShownTexts(), " | ")));
}

std::vector<std::string> UiDriver::ShownTexts() {
  std::vector<std::string> labels;
  for (gui::Control& control : GetScreen().Root().ListControls()) {
    if (!control.label.empty()) labels.push_back(std::move(control.label));
  }
  return labels;
}

gui::Point UiDriver::CenterOf(std::string_view target) const {
  // An id wins over a label with the same text. An element that is found but has an empty box
  // throws below; its label is not tried instead.
  const gui::Rect box = Search(window_.get(), target) ? BoxOf(target) : FindControl(target).rect;
  if (box.IsEmpty()) throw std::runtime_error(fmt::format("\"{}\" is out of view", target));
  return box.Center();
}

void UiDriver::Click(std::string_view target, gui::MouseButton button) const {
  GetScreen().Click(CenterOf(target), button);
}

void UiDriver::Wheel(std::string_view target, double steps) const {
  // TurnWheel takes no position, so the pointer has to be over the target first.
  HoverOver(target);
  GetScreen().TurnWheel(steps);
}

void UiDriver::Drag(gui::Point from, gui::Point to) {
  gui::Screen& screen = GetScreen();
  screen.MoveMouse(from);
  screen.PressMouse();
  const gui::Point way = to - from;
  // The longer axis sets the number of steps. From (0,0) to (4,2) there are 4: the loop moves to
  // (1,1), (2,1) and (3,2), and the last move after it lands on (4,2). With equal points the loop
  // is skipped and the button is still pressed and released.
  const double steps = std::max(std::abs(way.x), std::abs(way.y));
  for (int step = 1; step < steps; ++step) {
    screen.MoveMouse(
        from + gui::Point{std::round(way.x * step / steps), std::round(way.y * step / steps)});
  }
  screen.MoveMouse(to);
  screen.ReleaseMouse();
}

void UiDriver::Type(std::string_view text) {
  // Split by UTF-8 character and not by byte, so a multi-byte character is committed whole.
  for (const std::string_view character : utf8::Characters(text)) {
    GetScreen().CommitText(std::string(character));
  }
}

void UiDriver::Press(std::string_view chord) {
  GetScreen().Strike(gui::KeyChord::Parse(chord).value());
}

gui::Image UiDriver::Screenshot(std::string_view name) {
  const gui::Image& frame = GetScreen().Frame();
  if (const char* folder = std::getenv("TOVIMAR_SCREENSHOTS")) {
    // A relative folder is resolved against the working directory. A failed save marks the test as
    // failed but still returns the image.
    const auto saved = frame.Save(std::filesystem::absolute(folder) / fmt::format("{}.png", name));
    EXPECT_TRUE(saved) << saved.Message();
  }
  return frame;
}

}  // namespace tovimar::test

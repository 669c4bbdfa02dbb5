#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/gui/Screen.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::gui {

void PrintTo(const Point& point, std::ostream* stream);
void PrintTo(const Size& size, std::ostream* stream);
void PrintTo(const Rect& rect, std::ostream* stream);

}  // namespace tovimar::gui

namespace tovimar::test {

/// Shows templates and plays the person at the screen. Mix it into a fixture, after the base that
/// has the runtime. What cannot be found throws, which fails the test.
class UiDriver {
 protected:
  /// A new window, which becomes `window_`; by default it fills the 1280 x 720 screen.
  template <typename T = ruz::ui::Window>
  T& Show(std::string tpl, ruz::ui::WindowParams params = {}) {
    params.tpl = std::move(tpl);
    const auto window = ruz::ui::Window::Open<T>(std::move(params));
    window_ = window;
    return *window;
  }
  /// The same for what lies inside an `html` element as large as the window.
  ruz::ui::Window& ShowBody(std::string_view body, ruz::ui::WindowParams params = {});

  /// The element of `window_` with that id, even one that is hidden.
  template <typename T = ruz::ui::Element>
  T& ById(std::string_view id) const {
    return dynamic_cast<T&>(FindElement(id));
  }
  /// Its border box on the screen.
  gui::Rect BoxOf(std::string_view id) const;
  /// The value of an expression in the globals of `window_`, as a copy.
  Value Eval(std::string_view expression) const;

  static gui::Screen& GetScreen() { return Use<gui::Screen>(); }
  /// The topmost control or text on the screen with that name or label.
  static gui::Control FindControl(std::string_view nameOrLabel);
  /// The labels of everything on the screen, in order.
  static std::vector<std::string> ShownTexts();

  // Input takes the same road as a desktop window's. `target` is the id of an element of
  // `window_`, or else what FindControl takes; the pointer goes to its middle.
  void HoverOver(std::string_view target) const { GetScreen().MoveMouse(CenterOf(target)); }
  void Click(std::string_view target, gui::MouseButton button = gui::MouseButton::Left) const;
  void Wheel(std::string_view target, double steps) const;
  /// With the left button, in steps of a pixel or so.
  static void Drag(gui::Point from, gui::Point to);
  /// One character at a time.
  static void Type(std::string_view text);
  /// "enter", "ctrl+a".
  static void Press(std::string_view chord);

  static gui::Color PixelAt(int x, int y) { return GetScreen().Frame().At(x, y); }
  /// Also written as "<name>.png" to the folder that TOVIMAR_SCREENSHOTS names, if it is set.
  static gui::Image Screenshot(std::string_view name);

  std::shared_ptr<ruz::ui::Window> window_;

 private:
  ruz::ui::Element& FindElement(std::string_view id) const;
  gui::Point CenterOf(std::string_view target) const;
};

/// For windows that need no host.
class UiTest : public RuntimeTest, protected UiDriver {};

}  // namespace tovimar::test

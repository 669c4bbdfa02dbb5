/*
 * Gives a button its default look and reports it as a button whether or not it has an `onclick`
 * handler, unlike the base method.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Button.h"

namespace tovimar::ruz::ui {
namespace {

const BaseStyle& ButtonStyle() {
  // Parsed once, on first use, and shared by all buttons.
  static const BaseStyle style{
      .NormalStyle = StyleRecord::ParseString(
          "display: inline-flex; justify-content: center; align-items: center;"
          "background-color: #e6e6e6; color: #000000; font-size: 12px;"
          "width: 80px; height: 32px; overflow: none"),
      .HoverStyle = StyleRecord::ParseString("background-color: #ffffff")};
  return style;
}

}  // namespace

Button::Button() : Element("Button", &ButtonStyle()) {}

std::optional<gui::Control> Button::DescribeControl() const {
  return gui::Control{.kind = gui::Control::Kind::Button};
}

}  // namespace tovimar::ruz::ui

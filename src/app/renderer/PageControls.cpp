/*
 * Turns mouse and key events on a page's controls into presses, and styles and draws those
 * controls. A left click and Space both end in Press, which checks the disabled state once for
 * both and hands over to OnPress. The check box takes its measurements from BoxSide, in its style
 * as in its drawing, so the room kept beside the label fits the box that is painted.
 */
#include "app/renderer/PageControls.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/ScopeExit.h"
#include "engine/gui/Painter.h"
#include "engine/gui/Theme.h"

namespace tovimar::app {

using ruz::ui::KeyEvent;
using ruz::ui::MouseEvent;

void Pressable::Press() {
  // The handler may close the window.
  const auto self = shared_from_this();
  if (!IsDisabled()) OnPress();
}

void Pressable::ApplyElementStyle() {
  if (!IsDisabled()) return Element::ApplyElementStyle();
  const Value classes = GetAttr()["class"];
  // The extra class is there only while the base class computes the style; ScopeExit then puts the
  // written value back, so repeated calls don't pile up "disabled".
  StoreAttrValue("class", classes.TextOr() + " disabled");
  const ScopeExit restore([&] { StoreAttrValue("class", classes); });
  Element::ApplyElementStyle();
}

void Pressable::OnAttrValueChange(std::string_view name, const Value& value, const Value& old) {
  Element::OnAttrValueChange(name, value, old);
  // Only a change of truth matters here: going from one true value to another needs no new style.
  if (name == "disabled" && value.IsTruthy() != old.IsTruthy()) ApplyElementStyle();
  Invalidate();
}

void Pressable::OnMouseDown(MouseEvent& event) {
  pressed_ = event.IsLeftButton();
  event.Accept();
}

void Pressable::OnMouseUp(MouseEvent& event) {
  // A release counts only after a left press here that was not followed by the pointer leaving.
  if (!std::exchange(pressed_, false)) return;
  event.Accept();
  Press();
}

void Pressable::OnMouseLeave() {
  pressed_ = false;
  Element::OnMouseLeave();
}

void Pressable::OnKeyDown(KeyEvent& event) {
  if (event.GetKey() != gui::Key::Space) return;
  event.Accept();
  Press();
}

std::optional<gui::Control> PageButton::DescribeControl() const {
  return gui::Control{.kind = gui::Control::Kind::Button, .enabled = !IsDisabled()};
}

std::optional<gui::Control> PageCheck::DescribeControl() const {
  return gui::Control{.kind = gui::Control::Kind::CheckBox,
                      .value = IsChecked() ? "true" : "",
                      .enabled = !IsDisabled()};
}

double PageCheck::BoxSide() const { return std::round(GetStyle().GetFontSize() * 8 / 7); }

void PageCheck::ApplyElementStyle() {
  Pressable::ApplyElementStyle();
  constexpr double kLabelGap = 8;
  const double side = BoxSide();
  const ruz::ui::ComputedStyle& style = GetStyle().Current();
  // With 14-pixel text the box is 16, so the padding becomes at least 24; a wider one in pixels
  // stays.
  if (style.padding.left.Pixels().value_or(0) < side + kLabelGap) {
    GetStyle().SetValue("padding-left", fmt::format("{}px", side + kLabelGap));
  }
  // A height that is not given in pixels is left alone.
  if (const auto height = style.height.Pixels(); height && *height < side) {
    GetStyle().SetValue("height", fmt::format("{}px", side));
  }
}

void PageCheck::RenderContent(gui::Painter& painter) {
  const double side = BoxSide();
  // The theme's 16-pixel box has corners of 4 and a tick drawn in sixteenths.
  const double unit = side / 16;
  const double radius = 4 * unit;
  // Centred vertically on a whole pixel: a height of 21 with a side of 16 puts the box 2 pixels
  // down.
  const gui::Rect box{GetX() + 1, GetY() + std::floor((GetHeight() - side) / 2), side, side};
  const gui::Color accent = IsDisabled() ? gui::theme::kMutedText : gui::theme::kAccent;

  painter.SetPen(IsChecked() ? accent : gui::kWhite);
  painter.FillRoundedRect(box, radius);
  painter.SetPen(IsChecked() || IsFocus() || IsHover() ? accent : gui::theme::kOutline,
                 IsFocus() ? 2 : 1);
  painter.StrokeRoundedRect(box, radius);
  if (!IsChecked()) return;

  const auto at = [&](double x, double y) {
    return gui::Point{box.x + x * unit, box.y + y * unit};
  };
  // The tick scales with the box, but its pen never gets thinner than 2 pixels.
  painter.SetPen(gui::kWhite, std::max(2.0, std::round(2 * unit)));
  painter.DrawLine(at(3.5, 8), at(7, 11.5));
  painter.DrawLine(at(7, 11.5), at(12.5, 4.5));
}

void PageInput::OnAttrValueChange(std::string_view name, const Value& value, const Value& old) {
  if (name == "style") return OnAttrStyleValueChange(value);
  if (name == "class") return OnAttrClassValueChange(value, old);
  Input::OnAttrValueChange(name, value, old);
}

}  // namespace tovimar::app

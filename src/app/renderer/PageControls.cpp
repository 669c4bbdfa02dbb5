#include "app/renderer/PageControls.h"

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
  StoreAttrValue("class", classes.TextOr() + " disabled");
  const ScopeExit restore([&] { StoreAttrValue("class", classes); });
  Element::ApplyElementStyle();
}

void Pressable::OnAttrValueChange(std::string_view name, const Value& value, const Value& old) {
  Element::OnAttrValueChange(name, value, old);
  if (name == "disabled" && value.IsTruthy() != old.IsTruthy()) ApplyElementStyle();
  Invalidate();
}

void Pressable::OnMouseDown(MouseEvent& event) {
  pressed_ = event.IsLeftButton();
  event.Accept();
}

void Pressable::OnMouseUp(MouseEvent& event) {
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

void PageCheck::RenderContent(gui::Painter& painter) {
  constexpr double kSide = 16;
  constexpr double kRadius = 4;
  const gui::Rect box{GetX() + 1, GetY() + std::floor((GetHeight() - kSide) / 2), kSide, kSide};
  const gui::Color accent = IsDisabled() ? gui::theme::kMutedText : gui::theme::kAccent;

  painter.SetPen(IsChecked() ? accent : gui::kWhite);
  painter.FillRoundedRect(box, kRadius);
  painter.SetPen(IsChecked() || IsFocus() || IsHover() ? accent : gui::theme::kOutline,
                 IsFocus() ? 2 : 1);
  painter.StrokeRoundedRect(box, kRadius);
  if (!IsChecked()) return;

  const gui::Point corner{box.x + 7, box.y + 11.5};
  painter.SetPen(gui::kWhite, 2);
  painter.DrawLine({box.x + 3.5, box.y + 8}, corner);
  painter.DrawLine(corner, {box.x + 12.5, box.y + 4.5});
}

void PageInput::OnAttrValueChange(std::string_view name, const Value& value, const Value& old) {
  if (name == "style") return OnAttrStyleValueChange(value);
  if (name == "class") return OnAttrClassValueChange(value, old);
  Input::OnAttrValueChange(name, value, old);
}

}  // namespace tovimar::app

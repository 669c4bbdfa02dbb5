/*
 * Draws a coloured box, a line of text on it and a button, each class extending the one before,
 * and turns mouse events into clicks. Painting goes from the fill through the text to the button's
 * veil. A mouse event reaches the onMouse listeners before the button's own logic, so a listener
 * that accepts a press keeps it from the button.
 */
#include "tests/support/gui/Widgets.h"

#include "engine/gui/Painter.h"

namespace tovimar::test {
namespace {

using gui::Rect;
namespace theme = gui::theme;

constexpr Color kHoverVeil = Color::Rgb(0xffffff, 40);
constexpr Color kPressedVeil = Color::Rgb(0x000000, 40);

}  // namespace

void Panel::SetColor(Color color) {
  color_ = color;
  Invalidate();
}

void Panel::SetCornerRadius(double radius) {
  cornerRadius_ = radius;
  Invalidate();
}

void Panel::OnPaint(Painter& painter) {
  const Rect area = Rect::At({}, LocalSize());
  if (!color_) return;
  painter.SetPen(*color_);
  painter.FillRoundedRect(area, cornerRadius_);
}

Label::Label(std::string name, std::string text) : Panel(std::move(name)), text_(std::move(text)) {
  SetClickThrough(true);
}

void Label::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Invalidate();
}

void Label::SetFont(Font font) {
  font_ = std::move(font);
  Invalidate();
}

void Label::SetAlign(Align align) {
  align_ = align;
  Invalidate();
}

void Label::OnPaint(Painter& painter) {
  Panel::OnPaint(painter);

  Rect line = Rect::At({}, LocalSize());
  // The painter only centres, so the box is shrunk to the text to put it at an edge: 30 wide in a
  // label of 100, aligned right, it starts at 70.
  if (align_ != Align::Center) {
    const double width = TextWidth(text_, font_);
    line.x = align_ == Align::Right ? line.width - width : 0;
    line.width = width;
  }
  painter.SetPen(theme::kText);
  painter.SetFont(font_);
  painter.DrawCenteredText(line, text_);
}

void Label::Describe(std::vector<gui::Control>& controls) const {
  if (!text_.empty()) controls.push_back({.name = Name(), .label = text_, .rect = ScreenRect()});
}

Button::Button(std::string name, std::string text) : Label(std::move(name), std::move(text)) {
  SetClickThrough(false);
  SetAlign(Align::Center);
  SetCornerRadius(theme::kCornerRadius);
}

void Button::OnPaint(Painter& painter) {
  const Rect area = Rect::At({}, LocalSize());
  // A colour set on the button replaces the default fill and the outline; Label::OnPaint then
  // paints it through Panel.
  if (!HasLook()) {
    painter.SetPen(theme::kSurface);
    painter.FillRoundedRect(area, CornerRadius());
    painter.SetPen(theme::kOutline);
    painter.StrokeRoundedRect(area, CornerRadius());
  }
  Label::OnPaint(painter);
  if (hovered_ && IsEnabled()) {
    painter.SetPen(pressed_ ? kPressedVeil : kHoverVeil);
    painter.FillRoundedRect(area, CornerRadius());
  }
}

void Button::OnMouse(MouseEvent& event) {
  Label::OnMouse(event);

  using Type = MouseEvent::Type;
  // Handled before the check of `accepted`, so a listener cannot leave the hover state stuck.
  if (event.type == Type::Enter || event.type == Type::Leave) {
    hovered_ = event.type == Type::Enter;
    return Invalidate();
  }
  const bool isClickPart = event.type == Type::Press || event.type == Type::Release;
  if (event.accepted || !isClickPart || event.button != gui::MouseButton::Left) return;

  event.Accept();
  Invalidate();
  // A press only arms the button. The release disarms it wherever it happens, but clicks only
  // inside, so dragging off cancels. The signal comes last, when the state is already up to date.
  const bool wasPressed = std::exchange(pressed_, event.type == Type::Press);
  if (wasPressed && !pressed_ && Rect::At({}, LocalSize()).Contains(event.local)) onClick.Emit();
}

void Button::Describe(std::vector<gui::Control>& controls) const {
  controls.push_back({.kind = gui::Control::Kind::Button,
                      .name = Name(),
                      .label = GetText(),
                      .rect = ScreenRect(),
                      .enabled = IsEnabled()});
}

}  // namespace tovimar::test

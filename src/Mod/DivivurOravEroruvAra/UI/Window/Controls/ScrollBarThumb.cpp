/*
 * Keeps the thumb's place within its travel and turns drags into scrolling. Sizes come from the
 * bar through SetThumbWidthHeight, which does not call back, whereas ScrollTo moves the thumb and
 * then has the bar recompute its offset. A drag lives in grip_ from the press until LetGo, and
 * each move adds only the step since the previous one.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBarThumb.h"

#include <algorithm>
#include <cmath>

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"

namespace tovimar::ruz::ui {
namespace {

/// How much thinner than its bar the thumb is, unless a style says.
constexpr double kInset = 2;
/// A drag ends when the pointer strays further than this across the bar.
constexpr double kMaxStray = 30;

const BaseStyle& ThumbBaseStyle() {
  static const BaseStyle style{
      .NormalStyle = StyleRecord::ParseString("position: absolute; background-color: #A8A8A8")};
  return style;
}

}  // namespace

ScrollBarThumb::ScrollBarThumb(ScrollAxis axis)
    : Element("ScrollBarThumb", &ThumbBaseStyle()), axis_(axis) {}

ScrollBar* ScrollBarThumb::GetScrollBar() const {
  return dynamic_cast<ScrollBar*>(GetParentElement());
}

void ScrollBarThumb::ApplyElementStyle() {
  Element::ApplyElementStyle();
  GetStyle().AddNormalStyle(ScrollBar::GetDefaultSkin().thumb);
  const Element* bar = GetParentElement();
  if (Element* owner = bar ? bar->GetParentElement() : nullptr) {
    GetStyle().AddNormalStyle(owner->GetScrollBarStyle().thumb);
  }
}

void ScrollBarThumb::SetThumbWidthHeight(double length, gui::Size bar, double progress) {
  barThickness_ = axis_.Across(bar);
  length_ = length;
  // Without a styled thickness, a bar of 10 gets a thumb of 8, while a bar of 2 or less is filled
  // entirely so that the thumb does not vanish.
  thickness_ = axis_.Across(GetStyle()->width, GetStyle()->height)
                   .Pixels()
                   .value_or(barThickness_ > kInset ? barThickness_ - kInset : barThickness_);
  // The bar divides by the travel, so it must not reach 0 even when the thumb is as long as the
  // bar.
  travel_ = std::max(axis_.Along(bar) - length, 1.0);
  offset_ = std::min(progress, 1.0) * travel_;

  const auto size = axis_.Make<gui::Size>(length_, thickness_);
  SetStyleValue("width", size.width);
  SetStyleValue("height", size.height);
  StorePosition();
}

void ScrollBarThumb::OnUpdateLayout() {
  double thickness = axis_.Across(GetLayout().GetWidthHeight().OrZero());
  if (thickness == 0) thickness = barThickness_ - kInset;
  // The cap keeps the thumb from being thicker than its bar, which would give PositionInBar a
  // negative margin.
  thickness_ = std::min(thickness, barThickness_);

  const auto size = axis_.Make<gui::Size>(length_, thickness_);
  GetLayout().SetPos(PositionInBar());
  GetLayout().SetWidthHeight({size.width, size.height});
}

void ScrollBarThumb::ScrollTo(double offset) {
  // The comparison also sends a NaN offset to 0.
  offset_ = offset > 0 ? std::min(offset, travel_) : 0;
  // The style values and the current position are both updated, and the bar is told last because
  // FollowThumb reads offset_.
  StorePosition();
  SetPosition(PositionInBar());
  if (ScrollBar* bar = GetScrollBar()) bar->FollowThumb();
}

gui::Point ScrollBarThumb::PositionInBar() const {
  // Centred across the bar: a thumb of 8 in a bar of 10 leaves 1 on either side.
  return axis_.Make<gui::Point>(offset_, (barThickness_ - thickness_) / 2);
}

void ScrollBarThumb::StorePosition() {
  const gui::Point position = PositionInBar();
  SetStyleValue("left", position.x);
  SetStyleValue("top", position.y);
}

void ScrollBarThumb::OnMouseDown(MouseEvent& event) {
  if (event.IsAccepted() || !event.IsLeftButton()) return;
  grip_ = {event.GetScreenPos(), event.GetScreenPos()};
  // The capture lets the drag go on while the pointer is outside the thumb.
  CaptureMouse();
  event.Accept();
}

void ScrollBarThumb::OnMouseMove(MouseEvent& event) {
  if (event.IsAccepted() || !grip_ || !event.IsLeftButton()) return;

  const gui::Point pointer = event.GetScreenPos();
  const gui::Point step = pointer - std::exchange(grip_->last, pointer);
  // This has to be worked out before LetGo, which clears the grip.
  const gui::Point total = pointer - grip_->start;
  // With a travel of 150, a pointer 151 away from the press along the bar ends the drag, as does
  // one 31 away across it. The step that crossed the limit is still applied below, and ScrollTo
  // clamps it.
  if (std::abs(axis_.Across(total)) > kMaxStray || std::abs(axis_.Along(total)) > travel_) LetGo();
  event.Accept();
  ScrollTo(offset_ + axis_.Along(step));
}

void ScrollBarThumb::OnMouseUp(MouseEvent& event) {
  if (event.IsAccepted() || !grip_) return;
  LetGo();
  event.Accept();
}

void ScrollBarThumb::LetGo() {
  grip_.reset();
  ReleaseMouseCapture();
}

}  // namespace tovimar::ruz::ui

/*
 * Keeps an element's box and layout flags for a pass, and derives the content and margin sizes
 * from the border box. PrepareLayout comes first, as it empties the box and reads the style;
 * positions and sizes set afterwards are stored and passed straight on to the element. An
 * unsettled side stays absent in the derived sizes and becomes 0 only where OrZero is applied.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Layout/BaseLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {
namespace {

Extent Plus(Extent extent, double addend) { return extent ? Extent(*extent + addend) : extent; }

}  // namespace

// 33.3 percent of 200 is 66.6 and gives 66. Other units ignore `size`.
Extent PercentageToNumber(const Length& length, Extent size) {
  if (length.unit != Length::Unit::Percent) return length.Pixels();
  return size ? Extent(std::floor(*size * length.amount / 100)) : std::nullopt;
}

void BaseLayout::SetPos(gui::Point position) {
  box_.position = position;
  element_.SetPosition(position);
}

void BaseLayout::SetWidthHeight(Extents size) {
  box_.size = size;
  element_.SetSize(size.OrZero());
}

// A box 100 wide, with a border of 1 and padding of 4 on both sides, leaves 90.
Extents BaseLayout::GetContentWidthHeight() const {
  const Edges insets = GetInsets();
  return {Plus(box_.size.width, -insets.left - insets.right),
          Plus(box_.size.height, -insets.top - insets.bottom)};
}

Extents BaseLayout::GetSpaceWidthHeight() const {
  return {Plus(box_.size.width, box_.margin.left + box_.margin.right),
          Plus(box_.size.height, box_.margin.top + box_.margin.bottom)};
}

void BaseLayout::SetRealContentWidthHeight(Extents size) {
  // The new extent is stored before the element is told, so its handler reads the new value.
  // PrepareLayout resets `finished`, which keeps changes during a pass unreported.
  const bool changed = std::exchange(box_.realContent, size) != size;
  if (changed && box_.finished) element_.OnRealContentSizeChange();
}

Edges BaseLayout::GetInsets() const {
  return {box_.border.top + box_.padding.top, box_.border.right + box_.padding.right,
          box_.border.bottom + box_.padding.bottom, box_.border.left + box_.padding.left};
}

gui::Point BaseLayout::GetContentOffset() const {
  const Edges insets = GetInsets();
  return {insets.left, insets.top};
}

gui::Rect BaseLayout::GetContentGeometry() const {
  return gui::Rect::At(GetContentPos(), GetContentWidthHeight().OrZero());
}

bool BaseLayout::IsBlockElement() const {
  return !mode_.floats && (mode_.display == Display::Block || mode_.display == Display::Flex);
}

bool BaseLayout::IsPositionElement() const {
  return mode_.position == Position::Absolute || mode_.position == Position::Fixed;
}

void BaseLayout::PrepareLayout() {
  const ComputedStyle& style = element_.GetStyle().Current();
  box_ = {};
  mode_ = {.display = style.display,
           .position = style.position,
           .overflowX = style.overflowX,
           .overflowY = style.overflowY,
           .floats = style.floating != Float::Unset,
           .hidden = style.hidden};
  SetZIndex(style.GetZIndex());
}

Extents BaseLayout::OnlyFixed(Extents size) const {
  return {box_.fixedWidth ? size.width : std::nullopt,
          box_.fixedHeight ? size.height : std::nullopt};
}

void BaseLayout::SetZIndex(double zIndex) {
  constexpr double kLimit = 1e15;
  // `zIndex_` starts empty, so even a first 0 gets through. PrepareLayout does not reset it, so an
  // unchanged value builds no new text.
  if (std::exchange(zIndex_, zIndex) == zIndex) return;
  const auto whole = static_cast<std::int64_t>(std::clamp(zIndex, -kLimit, kLimit));
  // HoverWalk compares these as text, and the padding puts 2 ("000002") before 10 ("000010"). The
  // sign counts towards the width: -1 becomes "-00001".
  element_.SetZIndex(fmt::format("{:06}", whole));
}

}  // namespace tovimar::ruz::ui

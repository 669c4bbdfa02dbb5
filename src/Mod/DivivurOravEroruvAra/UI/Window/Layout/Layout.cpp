/*
 * Settles the size and place of one element in two steps. PrepareLayout turns the style's lengths
 * into pixels from what the parent has fixed, and must run before the children's passes, which
 * read its result through GetReferenceSize. Update runs after them: it has the children placed by
 * flex or flow, fills the sides still open from their extent, applies limits and offsets, and
 * hands the change on to the parent. The fixed flags in the box, written during preparation, tell
 * children and later updates which sides do not follow the content.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Layout/Layout.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/UI/Window/Channels.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Layout/Flex.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Layout/Flow.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"

namespace tovimar::ruz::ui {
namespace {

// Vertical edges too are percentages of the width.
Edges ResolveEdges(const Sides<Length>& lengths, Extent referenceWidth) {
  // An edge that does not come out as a number counts as 0, so sums of edges need no checks.
  const auto resolve = [referenceWidth](const Length& length) {
    return PercentageToNumber(length, referenceWidth).value_or(0);
  };
  return {resolve(lengths.top), resolve(lengths.right), resolve(lengths.bottom),
          resolve(lengths.left)};
}

Extents Resolve(const Length& width, const Length& height, Extents reference) {
  return {PercentageToNumber(width, reference.width), PercentageToNumber(height, reference.height)};
}

// The minimum wins over the maximum.
double Limit(double length, Extent min, Extent max) {
  // A length of 300 with a maximum of 200 and a minimum of 250 goes to 200 and then to 250.
  if (max) length = std::min(length, *max);
  return min ? std::max(length, *min) : length;
}

// Completes one axis of a positioned box from what is given of it.
void SolveAxis(Extent& start, Extent& length, Extent& end, double reference) {
  // In a reference of 500, a start of 20 and an end of 30 give a length of 450. If a length of 100
  // is given as well, start and length win and the end becomes 380. Offsets that cross would give
  // a negative length, which is raised to 0 at the end.
  if (!start && end && length) start = reference - *end - *length;
  if (!length && start && end) length = reference - *start - *end;
  if (length && start) end = reference - *start - *length;
  start = start.value_or(0);
  end = end.value_or(0);
  if (length) length = std::max(*length, 0.0);
}

Value Describe(Extents size) { return Record{{"width", size.width}, {"height", size.height}}; }

}  // namespace

Layout* Layout::GetParentLayout() const {
  Element* parent = GetElement().GetParentElement();
  return parent ? &parent->GetLayout() : nullptr;
}

void Layout::PrepareLayout() {
  BaseLayout::PrepareLayout();
  if (!IsLayout()) return;
  // A window without a parent takes its area from its window position, not from the style.
  if (!GetParentLayout() && GetElement().IsWindow()) return PrepareRoot();

  const ComputedStyle& style = GetElement().GetStyle().Current();
  const Extents reference = GetReferenceSize();
  Box& box = GetBox();
  box.min = Resolve(style.minWidth, style.minHeight, reference);
  box.max = Resolve(style.maxWidth, style.maxHeight, reference);
  box.margin = ResolveEdges(style.margin, reference.width);
  box.border = ResolveEdges(style.border, reference.width);
  box.padding = ResolveEdges(style.padding, reference.width);
  // Unlike the edges, offsets take percentages of their own axis. One that is not settled stays
  // empty instead of 0, because SolveAxis tells the two apart.
  box.offset = {.top = PercentageToNumber(style.offset.top, reference.height),
                .right = PercentageToNumber(style.offset.right, reference.width),
                .bottom = PercentageToNumber(style.offset.bottom, reference.height),
                .left = PercentageToNumber(style.offset.left, reference.width)};
  // Comes after the edges, since a content-box size has the insets added to it.
  SetWidthHeight(ResolveSize(style, reference));
  // Placed this early, a box that is stretched between its offsets is settled for its children.
  if (reference.width && reference.height) ApplyPositionStyle();
  // Must come last: a length that was just solved from two offsets counts as settled too.
  SettlePresentSides();
  Trace("PrepareLayout");
}

void Layout::Update(bool isUpdateWidthHeight) {
  // By default a side keeps any value it has; with the flag, a side that came from the content is
  // open again and can shrink or grow.
  const Extents kept = isUpdateWidthHeight ? GetFixedWidthHeight() : GetWidthHeight();
  UpdateRealContentWidthHeight();

  Box& box = GetBox();
  const gui::Size content = box.realContent.OrZero();
  const Edges insets = GetInsets();
  const double width = kept.width.value_or(content.width + insets.left + insets.right);
  const double height = kept.height.value_or(content.height + insets.top + insets.bottom);
  const double limited = Limit(width, box.min.width, box.max.width);
  SetWidthHeight({limited, Limit(height, box.min.height, box.max.height)});
  // A flex box that its own width left to its content and that a min or max width then changed
  // places its children again in the room it has, so that their alignment holds.
  const Display display = GetElement().GetStyle()->display;
  if (!kept.width && limited != width &&
      (display == Display::Flex || display == Display::InlineFlex)) {
    UpdateRealContentWidthHeight();
  }
  ApplyPositionStyle();
  Trace("Update");

  GetElement().OnRealContentSizeChange();
  // From here on, a child that updates by itself carries its change into this layout. Until then,
  // the child's Propagate stops at it.
  box.finished = true;
  Propagate();
}

void Layout::UpdateRealContentWidthHeight() {
  const Display display = GetElement().GetStyle()->display;
  const bool isFlex = display == Display::Flex || display == Display::InlineFlex;
  const gui::Size extent = isFlex ? flex::Update(*this) : flow::Update(*this);
  SetRealContentWidthHeight({extent.width, extent.height});
}

// Both sides are given, so both count as settled and a change that climbs from below ends here.
void Layout::PrepareRoot() {
  const gui::Rect area = static_cast<Window&>(GetElement()).GetWindowPosition();
  SetPos(area.Position());
  SetWidthHeight({area.width, area.height});
  SettlePresentSides();
}

// Uses the parent's settled sides, not its current ones, since a percentage of a side that follows
// the content would depend on itself. Without a parent, percentages settle nothing.
Extents Layout::GetReferenceSize() const {
  const Layout* parent = GetParentLayout();
  if (!parent) return {};
  return IsPositionElement() ? parent->GetFixedWidthHeight() : parent->GetFixedContentWidthHeight();
}

Extents Layout::ResolveSize(const ComputedStyle& style, Extents reference) const {
  Extents size = Resolve(style.width, style.height, reference);
  // Only an unset width can fill the parent. An auto width counts as set and stays open, so that
  // the content decides it.
  if (!style.width.IsSet()) {
    const Layout* parent = GetParentLayout();
    const bool fillsParent = IsBlockElement() && IsUseSpace() && parent && !parent->IsFlexElement();
    if (fillsParent) size.width = reference.width;
  } else if (style.contentBox) {
    // Sizes are kept with the insets included: a content-box width of 100 with insets of 10 on
    // either side becomes 120. An open side stays open.
    const Edges insets = GetInsets();
    if (size.width) *size.width += insets.left + insets.right;
    if (size.height) *size.height += insets.top + insets.bottom;
  }
  return size;
}

// Update gives both sides a value, so which ones were settled beforehand has to be noted during
// preparation.
void Layout::SettlePresentSides() {
  Box& box = GetBox();
  box.fixedWidth = box.size.width.has_value();
  box.fixedHeight = box.size.height.has_value();
}

void Layout::ApplyPositionStyle() {
  if (!IsPositionElement() || GetElement().GetStyle()->floating != Float::Unset) return;
  const Element* container = GetPositionStyle() == Position::Fixed
                                 ? GetElement().GetWindow()
                                 : GetElement().GetParentElement();
  if (!container) return;

  const gui::Size reference = container->GetLayout().GetWidthHeight().OrZero();
  Sides<Extent>& offset = GetBox().offset;
  Extents size = GetWidthHeight();
  SolveAxis(offset.left, size.width, offset.right, reference.width);
  SolveAxis(offset.top, size.height, offset.bottom, reference.height);
  // SolveAxis leaves a value in both starts, so they can be read unchecked; a length may still be
  // empty.
  SetPos({*offset.left, *offset.top});
  SetWidthHeight(size);
  Trace("ApplyPositionStyle");
}

void Layout::Propagate() {
  Layout* parent = GetParentLayout();
  // An unfinished parent is inside its own pass, and will place this element itself.
  if (!parent || !parent->IsLayoutFinish() || !IsUseSpace()) return;
  // A clone that has yet to be inserted takes no room.
  if (parent->GetElement().GetChildElementPos(GetElement()) == 0) return;

  // Scroll handlers run meanwhile, and may do anything to the tree.
  const ElementPtr holder = parent->GetElement().shared_from_this();
  // A parent of settled size only places its children again, and the climb ends. Any other is
  // measured anew from its content, and its own Update calls Propagate one level up.
  if (parent->IsFixedSize()) {
    parent->UpdateRealContentWidthHeight();
  } else {
    parent->Update(true);
  }
  // No pass ends on the siblings that have moved, and the pointer must find them.
  holder->UpdateWindowPos();
  for (const ElementPtr& sibling : holder->ChildElementIterator()) sibling->UpdateWindowPos();
}

void Layout::Trace(const char* step) const {
  if (!GetElement().IsDebugged()) return;
  Use<Channels>().layout(
      {fmt::format("{} {}-{}", step, GetElement().GetTagName(), GetElement().GetName()),
       Record{{"x", GetPos().x},
              {"y", GetPos().y},
              {"size", Describe(GetWidthHeight())},
              {"reference", Describe(GetReferenceSize())},
              {"realContent", Describe(GetRealContentWidthHeight())}}});
}

}  // namespace tovimar::ruz::ui

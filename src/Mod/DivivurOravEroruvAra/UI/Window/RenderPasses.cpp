#include "Mod/DivivurOravEroruvAra/UI/Window/RenderPasses.h"

#include <algorithm>
#include <optional>

#include "engine/core/ScopeExit.h"
#include "engine/gui/Painter.h"

namespace tovimar::ruz::ui {
namespace {

gui::Rect Union(const gui::Rect& a, const gui::Rect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  const double left = std::min(a.x, b.x);
  const double top = std::min(a.y, b.y);
  return {left, top, std::max(a.Right(), b.Right()) - left, std::max(a.Bottom(), b.Bottom()) - top};
}

/// Where the element and all that it holds may draw, in its parent's space: its box, grown by its
/// outline and by half its font size for the glyphs that overhang a line, and what its children
/// reach beyond it. Nothing when that cannot be told: a turned box, or a fixed one inside.
std::optional<gui::Rect> Reach(const Element& element) {
  if (!element.IsVisible()) return gui::Rect{};
  const Style& style = element.GetStyle();
  if (style->rotation) return std::nullopt;
  const gui::Point origin = element.GetPosition();
  gui::Rect reach = gui::Rect::At(origin, element.GetSize())
                        .Grown(style->outlineWidth.value_or(0) + element.GetFontSize() / 2);
  const bool clips = element.GetLayout().GetOverflowX() != Overflow::Visible ||
                     element.GetLayout().GetOverflowY() != Overflow::Visible;
  for (const ElementPtr& child : element.GetChildElementList()) {
    const Layout& layout = child->GetLayout();
    if (layout.GetPositionStyle() == Position::Fixed) return std::nullopt;
    // What lies in the flow of a box that clips stays inside it; positioned boxes do not.
    if (clips && !layout.IsPositionElement()) continue;
    const std::optional<gui::Rect> inner = Reach(*child);
    if (!inner) return std::nullopt;
    reach = Union(reach, inner->Moved(origin));
  }
  return reach;
}

}  // namespace

void RenderPasses::Run(Element& root, gui::Painter& painter) {
  RenderPasses(root, painter).RenderLayer(root);
}

void RenderPasses::RenderLayer(Element& element) {
  const std::size_t first = deferred_.size();
  {
    const auto saved = painter_.Saved();
    MoveToOriginOf(element);
    RenderStaticElement(element);
  }
  const std::size_t end = deferred_.size();
  for (const Position pass : {Position::Absolute, Position::Fixed}) {
    for (std::size_t i = first; i < end; ++i) {
      if (deferred_[i]->GetLayout().GetPositionStyle() == pass) RenderLayer(*deferred_[i]);
    }
  }
  deferred_.resize(first);
}

void RenderPasses::RenderStaticElement(Element& element) {
  if (!element.IsVisible() || element.rendering_) return;
  const auto rendering = ScopedAssign(element.rendering_, true);
  const auto saved = painter_.Saved();
  element.OnRender(painter_);

  const ChildWalk children = element.ChildElementIterator();
  if (children.size() == 0) return;
  painter_.Translate(element.GetPosition());
  const bool clips = element.GetLayout().GetOverflowX() != Overflow::Visible ||
                     element.GetLayout().GetOverflowY() != Overflow::Visible;
  if (clips) ClipAndScroll(element);
  // A long list lies in a box of its own inside the box that scrolls it: its rows are tried too.
  const auto within = ScopedAssign(withinClip_, withinClip_ || clips);
  for (const ElementPtr& child : children) {
    if (!child->GetLayout().IsPositionElement()) {
      if (withinClip_ && IsOutOfSight(*child)) continue;
      RenderStaticElement(*child);
    } else if (child->IsVisible()) {
      deferred_.push_back(child);
    }
  }
}

bool RenderPasses::IsOutOfSight(const Element& element) const {
  const std::optional<gui::Rect> reach = Reach(element);
  return reach && !painter_.IsVisible(*reach);
}

/// From the state that Run was given to the one that the element's rectangle is measured in.
/// On this way `overflow: hidden` does not clip, and scrolling holds only for what is in the flow.
void RenderPasses::MoveToOriginOf(const Element& element) {
  const Element* parent = element.GetParentElement();
  if (&element == &root_ || !parent) return;
  if (element.GetLayout().GetPositionStyle() == Position::Fixed) {
    return painter_.Translate(root_.GetPosition() - root_.GetWindowPos());
  }

  MoveToOriginOf(*parent);
  painter_.Translate(parent->GetPosition());
  if (!element.GetLayout().IsPositionElement() && parent->GetLayout().IsOverflow()) {
    ClipAndScroll(*parent);
  }
}

void RenderPasses::ClipAndScroll(const Element& element) {
  painter_.Clip(gui::Rect::At({}, element.GetSize()));
  painter_.Translate(-element.GetScrollPos());
}

}  // namespace tovimar::ruz::ui

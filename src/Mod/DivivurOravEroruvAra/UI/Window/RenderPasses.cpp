#include "Mod/DivivurOravEroruvAra/UI/Window/RenderPasses.h"

#include "engine/core/ScopeExit.h"
#include "engine/gui/Painter.h"

namespace tovimar::ruz::ui {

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
  if (element.GetLayout().GetOverflowX() != Overflow::Visible ||
      element.GetLayout().GetOverflowY() != Overflow::Visible) {
    ClipAndScroll(element);
  }
  for (const ElementPtr& child : children) {
    if (!child->GetLayout().IsPositionElement()) {
      RenderStaticElement(*child);
    } else if (child->IsVisible()) {
      deferred_.push_back(child);
    }
  }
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

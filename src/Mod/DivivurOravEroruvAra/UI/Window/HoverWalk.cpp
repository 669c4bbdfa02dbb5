/*
 * Walks the tree depth first, handing each child what its parent settled: whether the parent is
 * hovered, which ancestor is scrolled and whether to lay out. Hover state changes on the way down
 * and layout runs on the way back up, while the greatest z-index path met so far decides the
 * target.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/HoverWalk.h"

#include <utility>

namespace tovimar::ruz::ui {

ElementPtr HoverWalk::Run(Element& root, gui::Point pointer) {
  HoverWalk walk(pointer, true);
  walk.Hover(root, {});
  return walk.target_;
}

ElementPtr HoverWalk::TargetAt(Element& root, gui::Point pointer) {
  HoverWalk walk(pointer, false);
  walk.Hover(root, {.layOut = false});
  return walk.target_;
}

void HoverWalk::Hover(Element& element, Context context) {
  // A scroll bar that is switched off is still listed, with its last rectangle.
  const bool exists = element.IsExist();
  const bool inside = exists && element.IsContainPoint(pointer_);
  const bool positioned = element.GetLayout().IsPositionElement();
  if (!exists || (!inside && context.scrolled && !positioned)) {
    if (updates_ && LeaveSubtree(element) && context.layOut) element.UpdateLayout(true);
    return;
  }

  const bool escapesParent =
      positioned && (!context.scrolled || context.scrolled == element.GetParentElement());
  const bool hovered = inside && (context.parentHovered || escapesParent);
  // Under a scrolled ancestor, only a positioned element gets this far without the pointer on it.
  // Its children then start free of that ancestor.
  if (!inside) context.scrolled = nullptr;
  if (const gui::Point scroll = element.GetScrollPos(); scroll.x > 0 || scroll.y > 0) {
    context.scrolled = &element;
  }

  const std::size_t parentPathLength = path_.size();
  path_.append(1, '-').append(element.GetZIndex());
  // A child at 2 in a root at 0 has the path "-000000-000002", which beats the root's "-000000"
  // because a text is greater than its own prefix.
  if (hovered && bestPath_ < path_) {
    bestPath_ = path_;
    target_ = element.shared_from_this();
  }

  const bool changed = updates_ && SetHover(element, hovered);
  for (const ElementPtr& child : element.ChildElementIterator(ChildOrder::Event)) {
    Hover(*child, {context.layOut && !changed, hovered, context.scrolled});
  }
  path_.resize(parentPathLength);
  // Runs after the children, so this one layout covers their new hover state too. They were told
  // not to lay out themselves.
  if (changed && context.layOut) element.UpdateLayout(true);
}

bool HoverWalk::SetHover(Element& element, bool hovered) {
  if (std::exchange(element.hover_, hovered) == hovered) return false;
  element.OnHover(hovered);
  hovered ? element.OnMouseEnter() : element.OnMouseLeave();
  return true;
}

bool HoverWalk::LeaveSubtree(Element& element) {
  bool changed = std::exchange(element.hover_, false);
  if (changed) {
    element.OnMouseLeave();
    element.OnHover(false);
  }
  // `|=` does not short-circuit, so the remaining children are still left after one has changed.
  for (const ElementPtr& child : element.ChildElementIterator()) changed |= LeaveSubtree(*child);
  return changed;
}

}  // namespace tovimar::ruz::ui

/*
 * Keeps the tree of containers, lays it out, maps coordinates and paints it. Parents own their
 * children, while a child points back with a plain pointer, along which the screen, visibility and
 * coordinates are found. Layout and painting run from parent to child over copies of the child
 * list, since the virtual hooks may change it.
 */
#include "engine/gui/Container.h"

#include <algorithm>
#include <stdexcept>

#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"

namespace tovimar::gui {

Container::~Container() {
  // Others may still hold a child, whose plain pointer to this parent would dangle.
  for (const auto& child : children_) child->parent_ = nullptr;
}

void Container::AddChild(std::shared_ptr<Container> child) {
  if (child->Encloses(*this)) throw std::logic_error("a container cannot hold itself");
  // The old screen is told while the child is still under it. The bounds come last, as they need
  // the new parent's size.
  child->Invalidate();
  InsertByZOrder(child);
  child->UpdateBounds();
}

void Container::InsertByZOrder(std::shared_ptr<Container> child) {
  // Taken out before the search, as SetZOrder may have changed its order while it sat in this very
  // list, which must be sorted. Among orders 0, 0 and 5, a child of 0 then goes in third.
  if (child->parent_) std::erase(child->parent_->children_, child);
  child->parent_ = this;
  const auto above = std::ranges::upper_bound(children_, child->zOrder_, {}, &Container::zOrder_);
  children_.insert(above, std::move(child));
  Invalidate();
}

void Container::Remove() {
  if (!parent_) return;
  // The parent may hold the last reference; this one keeps the container alive to the end.
  const auto self = shared_from_this();
  if (Screen* screen = GetScreen()) {
    screen->Invalidate();
    // The focus has to be cleared while `parent_` still links this subtree to the screen.
    if (const auto focused = screen->Focused(); focused && Encloses(*focused)) {
      screen->SetFocus(nullptr);
    }
  }
  // Losing the focus may have removed it already.
  if (!parent_) return;
  std::erase(std::exchange(parent_, nullptr)->children_, self);
}

void Container::RemoveChildren() {
  for (const auto snapshot = children_; const auto& child : snapshot) child->Remove();
}

std::shared_ptr<Container> Container::Find(std::string_view name) const {
  // Searches a child's whole subtree before the next sibling, so a deep match can win over a later
  // direct child.
  for (const auto& child : children_) {
    if (child->name_ == name) return child;
    if (auto found = child->Find(name)) return found;
  }
  return nullptr;
}

bool Container::Encloses(const Container& other) const {
  const Container* walk = &other;
  while (walk && walk != this) walk = walk->parent_;
  return walk != nullptr;
}

Screen* Container::GetScreen() const { return parent_ ? parent_->GetScreen() : rootOf_; }

void Container::SetZOrder(int zOrder) {
  zOrder_ = zOrder;
  BringToFront();
}

void Container::BringToFront() {
  if (parent_) parent_->InsertByZOrder(shared_from_this());
}

void Container::Place(Anchor anchor, const Rect& rect) {
  anchor_ = anchor;
  anchored_ = rect;
  UpdateBounds();
}

void Container::SetScale(double horizontal, double vertical) {
  // Phrased so that NaN is refused too. LocalSize and FromScreen divide by the scale.
  if (!(horizontal > 0 && vertical > 0)) {
    throw std::invalid_argument("a container's scale must be above 0");
  }
  scale_ = {horizontal, vertical};
  UpdateBounds();
}

void Container::UpdateBounds() {
  bounds_ = Resolve(anchor_, anchored_, parent_ ? parent_->LocalSize() : Size{});
  Invalidate();
  // Keeps it alive during the hooks. Unlike shared_from_this, this does not throw when no
  // shared_ptr owns it yet, as in a constructor.
  const auto self = weak_from_this().lock();
  // The children resolve against LocalSize, so they follow the new bounds; the hook after them
  // sees the subtree laid out.
  for (const auto snapshot = children_; const auto& child : snapshot) child->UpdateBounds();
  OnGeometryChanged();
}

Rect Container::ToScreen(const Rect& local) const {
  // With bounds at 100 and a scale of 2, a local 10 lies at 120 in the parent; FromScreen reverses
  // this as (120 - 100) / 2.
  const Rect inParent{bounds_.x + local.x * scale_.width, bounds_.y + local.y * scale_.height,
                      local.width * scale_.width, local.height * scale_.height};
  return parent_ ? parent_->ToScreen(inParent) : inParent;
}

Point Container::FromScreen(Point point) const {
  const Point inParent = parent_ ? parent_->FromScreen(point) : point;
  return {(inParent.x - bounds_.x) / scale_.width, (inParent.y - bounds_.y) / scale_.height};
}

void Container::SetVisible(bool visible) {
  if (std::exchange(visible_, visible) != visible) Invalidate();
}

bool Container::IsShown() const { return visible_ && (!parent_ || parent_->IsShown()); }

void Container::SetEnabled(bool enabled) {
  if (std::exchange(enabled_, enabled) != enabled) Invalidate();
}

void Container::Focus() {
  if (Screen* screen = GetScreen()) screen->SetFocus(shared_from_this());
}

bool Container::HasFocus() const {
  const Screen* screen = GetScreen();
  return screen && screen->Focused().get() == this;
}

void Container::Invalidate() const {
  if (Screen* screen = GetScreen()) screen->Invalidate();
}

void Container::Paint(Painter& painter) {
  if (!visible_) return;
  const auto saved = painter.Saved();
  painter.Translate(bounds_.Position());
  painter.Scale(scale_.width, scale_.height);
  {
    // Undoes what OnPaint did to the painter before the children are painted.
    const auto ownState = painter.Saved();
    OnPaint(painter);
  }
  for (const auto snapshot = children_; const auto& child : snapshot) child->Paint(painter);
}

std::vector<Control> Container::ListControls() const {
  std::vector<Control> controls;
  // AppendControls tests visibility only from here down, so the ancestors are tested once, here.
  if (IsShown()) AppendControls(controls);
  return controls;
}

void Container::AppendControls(std::vector<Control>& controls) const {
  if (!visible_) return;
  Describe(controls);
  for (const auto& child : children_) child->AppendControls(controls);
}

}  // namespace tovimar::gui

/*
 * Keeps an element's visibility and its two rectangles: one relative to the parent, and one in
 * window coordinates derived from it. Geometry setters change the first, and UpdateWindowPos
 * recomputes the second from the parent's window position and scroll offset, then passes the
 * change down the tree. A parent must therefore be up to date before its children are.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementUI.h"

#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"

namespace tovimar::ruz::ui {

Element& ElementUI::Self() { return static_cast<Element&>(*this); }
const Element& ElementUI::Self() const { return static_cast<const Element&>(*this); }

void ElementUI::SetVisible(bool visible) {
  if (std::exchange(visible_, visible) == visible) return;
  Self().UpdateStacking();
  Invalidate();
}

bool ElementUI::IsVisible() const { return visible_ && Self().GetLayout().IsVisible(); }

bool ElementUI::IsExist() const { return visible_ && Self().GetStyle()->display != Display::None; }

gui::Rect ElementUI::GetContentGeometry() const { return Self().GetLayout().GetContentGeometry(); }

void ElementUI::SetGeometry(const gui::Rect& rect) {
  if (std::exchange(rect_, rect) == rect) return;
  // The window position is refreshed before OnSize, so an override that reads it sees the new
  // place.
  UpdateWindowPos();
  OnSize();
}

void ElementUI::SetPosition(gui::Point position) {
  if (position == GetPosition()) return;
  rect_ = gui::Rect::At(position, GetSize());
  OnSize();
}

void ElementUI::SetSize(gui::Size size) {
  if (size == GetSize()) return;
  rect_ = gui::Rect::At(GetPosition(), size);
  OnSize();
}

gui::Point ElementUI::GetRelWindowPos() const {
  const Window* window = Self().GetWindow();
  return window ? GetWindowPos() - window->GetWindowPos() : GetWindowPos();
}

gui::Point ElementUI::GetScreenPos() const {
  const Window* window = Self().GetWindow();
  return window ? window->GetScreenPosition().Position() + GetWindowPos() : GetWindowPos();
}

gui::Point ElementUI::GetScrollPos() const {
  const Element& self = Self();
  const auto offset = [](const std::shared_ptr<ScrollBar>& bar, bool scrolls) {
    // A bar may hold an offset while its axis does not overflow; that offset counts as zero.
    return bar && scrolls ? bar->GetScrollOffset() : 0;
  };
  return {offset(self.GetHorizontalScrollBar(), self.GetLayout().IsOverflowX()),
          offset(self.GetVerticalScrollBar(), self.GetLayout().IsOverflowY())};
}

void ElementUI::UpdateWindowPos(bool force) {
  const Element& self = Self();
  const Position position = self.GetStyle()->position;
  gui::Point origin;
  // With the parent at (100, 50) scrolled down by 30, an element at (10, 20) lands at (110, 40),
  // or at (110, 70) if absolute, which ignores the scroll. A fixed element ignores the parent
  // altogether.
  if (const Element* parent = self.GetParentElement(); parent && position != Position::Fixed) {
    origin = parent->GetWindowPos();
    if (position != Position::Absolute) origin = origin - parent->GetScrollPos();
  }

  const gui::Rect previous = std::exchange(windowRect_, rect_.Moved(origin));
  if (previous != windowRect_) Invalidate();
  // A change of size alone repaints but stops here, since children depend only on this element's
  // position.
  if (!force && previous.Position() == windowRect_.Position()) return;
  for (const ElementPtr& child : self.ChildElementIterator()) child->UpdateWindowPos(force);
}

}  // namespace tovimar::ruz::ui

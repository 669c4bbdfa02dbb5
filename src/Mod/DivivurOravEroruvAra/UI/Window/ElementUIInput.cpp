/*
 * Turns mouse events into clicks, drags, finger scrolling, focus changes and calls to the page's
 * handlers. The capture methods see an event first and may take it for scrolling; the plain ones
 * then handle what is left, and an accepted event gets no default handling there. Drag and finger
 * scroll each keep a small state object from press to release, and both start only after the
 * pointer has passed a slack distance, when they capture the mouse. Capture and focus are stored
 * in the window, so an element without a window has neither.
 */
#include <algorithm>
#include <cmath>

#include "Mod/DivivurOravEroruvAra/UI/Window/Channels.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementUI.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/gui/Screen.h"

namespace tovimar::ruz::ui {
namespace {

/// A drag begins once the pointer is further than this from the press.
constexpr double kDragSlack = 2;
/// A finger shakes more than a mouse: it scrolls once it is this far, in screen pixels, from its
/// press.
constexpr double kFingerSlack = 12;

/// Whether the event needs no default handling: it is accepted, or the page's handler claims it.
bool IsClaimed(Element& element, std::string_view handler, MouseEvent& event) {
  // An event that is already accepted never reaches the page's handler, because the left side is
  // tested first. Otherwise the handler runs and claims the event by returning something truthy.
  return event.IsAccepted() ||
         element.CallAttrFunction(handler, {element.shared_from_this(), event.ToValue()})
             .IsTruthy();
}

/// The container of an element that is a shown window; else null.
std::shared_ptr<gui::Container> OwnContainer(const Element& element) {
  // The cast is valid only because IsWindow has been tested first.
  return element.IsWindow() ? static_cast<const Window&>(element).GetNativeWindow() : nullptr;
}

}  // namespace

bool ElementUI::IsContainPoint(gui::Point point) const {
  const gui::Point at = GetRelPoint(point);
  // The size comes from the window rectangle. For an 80 by 32 element at (100, 50) on the screen,
  // the point (180, 82) is still inside, so two touching elements both contain their common edge.
  return at.x >= 0 && at.x <= windowRect_.width && at.y >= 0 && at.y <= windowRect_.height;
}

bool ElementUI::IsDraggable() const {
  const Element& self = Self();
  // EndDrag stores the result as `left` and `top`, hence the demand for a positioned element. A
  // window is exempt because its container is what moves.
  return self.GetAttrBoolValue("draggable") && (self.IsWindow() || self.GetStyle()->IsPositioned());
}

void ElementUI::CaptureMouse() {
  // The previous holder is released through its virtual method, so an override can finish its own
  // work before the capture passes on.
  if (const ElementPtr holder = GetMouseCapture()) holder->ReleaseMouseCapture();
  if (Window* window = Self().GetWindow())
    window->SetMouseCaptureElement(Self().shared_from_this());
}

void ElementUI::ReleaseMouseCapture() {
  // No null test is needed on the window: without one the holder is null, and so never this
  // element. An element that is not the holder leaves the capture alone.
  if (IsMouseCaptured()) Self().GetWindow()->SetMouseCaptureElement(nullptr);
}

bool ElementUI::IsMouseCaptured() const { return GetMouseCapture().get() == this; }

ElementPtr ElementUI::GetMouseCapture() const {
  const Window* window = Self().GetWindow();
  return window ? window->GetMouseCaptureElement() : nullptr;
}

bool ElementUI::IsFocus() const { return GetFocus().get() == this; }

ElementPtr ElementUI::GetFocus() const {
  const Window* window = Self().GetWindow();
  return window ? window->GetFocusElement() : nullptr;
}

void ElementUI::FocusIn() {
  // Asking an element that cannot take the focus also takes it away from the current one.
  if (!IsCanFocus()) return SetFocus(nullptr);
  const Window* window = Self().GetWindow();
  if (const auto native = window ? window->GetNativeWindow() : nullptr) native->Focus();
  SetFocus(Self().shared_from_this());
}

void ElementUI::SetFocus(const ElementPtr& element) {
  Window* window = Self().GetWindow();
  if (!window) return;
  const ElementPtr previous = window->GetFocusElement();
  if (previous == element) return;

  // The window is updated before any callback runs, so IsFocus already gives the new answer in
  // both. The gaining element is told first, then the losing one.
  window->SetFocusElement(element);
  Invalidate();
  if (element) {
    element->OnFocusIn();
    Use<Channels>().focus.Format("Focus Element, Name = {}", element->GetName());
  }
  if (previous) previous->OnFocusOut();
}

void ElementUI::SelectStyle() {
  Self().GetStyle().Select({.focus = IsFocus(), .hover = hover_});
  Self().UpdateStacking();
}

void ElementUI::OnClick(MouseEvent& event) {
  Self().CallAttrFunction("onclick", {event.ToValue(), Self().shared_from_this()});
}

void ElementUI::OnChange(const Value& value) {
  Self().CallAttrFunction("onchange", {value, Self().shared_from_this()});
}

void ElementUI::OnHover(bool hovered) {
  Self().CallAttrFunction("onhover", {hovered, Self().shared_from_this()});
}

void ElementUI::OnMouseEnter() {
  Self().CallAttrFunction("onmouseenter", {Self().shared_from_this()});
}

void ElementUI::OnMouseLeave() {
  Self().CallAttrFunction("onmouseleave", {Self().shared_from_this()});
}

void ElementUI::OnFocusIn() { Self().CallAttrFunction("onfocus"); }
void ElementUI::OnFocusOut() { Self().CallAttrFunction("onblur"); }

void ElementUI::OnMouseDown(MouseEvent& event) {
  if (IsClaimed(Self(), "onmousedown", event) || !event.IsLeftButton() || !IsDraggable()) return;

  const auto native = OwnContainer(Self());
  // The element's place is stored with the pointer's, so each later move is computed from the
  // start and rounding cannot add up.
  drag_ = std::make_unique<Drag>(
      Drag{.startPointer = DragPointer(event),
           .startPosition = native ? native->Bounds().Position() : GetPosition()});
  event.Accept();
}

void ElementUI::OnMouseMove(MouseEvent& event) {
  if (IsClaimed(Self(), "onmousemove", event)) return;
  if (!drag_ || !event.IsLeftButton() || !IsDraggable()) return;

  const gui::Point moved = DragPointer(event) - drag_->startPointer;
  // After a press at (200, 100) on an element at (10, 20), a move to (202, 100) is within the
  // slack. A move to (203, 100) starts the drag without moving anything, and the next, to (205,
  // 100), puts the element at (15, 20).
  if (drag_->isDragging) {
    DragTo(drag_->startPosition + moved);
  } else if (std::abs(moved.x) > kDragSlack || std::abs(moved.y) > kDragSlack) {
    drag_->isDragging = true;
    CaptureMouse();
  }
  if (drag_->isDragging) event.Accept();
}

void ElementUI::OnMouseUp(MouseEvent& event) {
  if (IsClaimed(Self(), "onmouseup", event)) return;

  // Before the click, whose handler may fail or lay the element out again.
  const auto drag = std::move(drag_);
  const bool dragged = drag && drag->isDragging;
  if (dragged) EndDrag();

  // Every button but the right one counts as a click, the middle one included.
  event.GetButton() == gui::MouseButton::Right ? OnContextMenu(event) : OnClick(event);
  if (dragged) event.Accept();
}

void ElementUI::OnMouseDownCapture(MouseEvent& event) {
  // A new press drops whatever an unfinished gesture left behind.
  fingerScroll_.reset();
  const auto bar = Self().GetVerticalScrollBar();
  // Only a touch with the left button on content that can really scroll starts a gesture;
  // otherwise later moves and the release pass through untouched.
  if (!event.IsLeftButton() || !Use<gui::Screen>().IsTouchInputting() || !bar ||
      !Self().GetLayout().IsOverflowY() || bar->GetScrollMax() <= 0) {
    return;
  }
  fingerScroll_ =
      std::make_unique<FingerScroll>(FingerScroll{.startY = event.GetWindowPos().y,
                                                  .startScreenY = event.GetScreenPos().y,
                                                  .startOffset = bar->GetScrollOffset(),
                                                  .pressed = event.GetTarget()});
}

void ElementUI::OnMouseMoveCapture(MouseEvent& event) {
  if (!fingerScroll_) return;
  const auto bar = Self().GetVerticalScrollBar();
  if (!bar || !event.IsLeftButton()) return;
  // In the window's pixels, which are the element's, however the window is scaled.
  const double moved = event.GetWindowPos().y - fingerScroll_->startY;
  if (!fingerScroll_->isScrolling) {
    if (std::abs(event.GetScreenPos().y - fingerScroll_->startScreenY) <= kFingerSlack) return;
    fingerScroll_->isScrolling = true;
    // The pressed element is told that the pointer left before the capture moves here. It is held
    // weakly, since it may be gone by now.
    if (const auto pressed = fingerScroll_->pressed.lock()) pressed->OnMouseLeave();
    CaptureMouse();
  }
  // Content follows the finger: from offset 40, a finger that goes up from 300 to 250 gives 40 +
  // 50 = 90. The clamp stops it at either end.
  bar->ScrollTo(std::clamp(fingerScroll_->startOffset - moved, 0.0, bar->GetScrollMax()));
  event.Accept();
}

void ElementUI::OnMouseUpCapture(MouseEvent& event) {
  const auto scroll = std::move(fingerScroll_);
  // A finger that stayed within the slack leaves the event alone, so it can still become a click.
  // After a scroll the accepted event makes OnMouseUp return before its click.
  if (!scroll || !scroll->isScrolling) return;
  ReleaseMouseCapture();
  event.Accept();
}

void ElementUI::OnMouseWheel(MouseEvent& event) {
  const auto bar = Self().GetVerticalScrollBar();
  if (bar && Self().GetLayout().IsOverflowY()) bar->OnMouseWheel(event);
}

/// A window moves in the screen's pixels and an element in its window's, which may be scaled.
gui::Point ElementUI::DragPointer(const MouseEvent& event) const {
  return Self().IsWindow() ? Use<gui::Screen>().MousePosition() : event.GetScreenPos();
}

void ElementUI::DragTo(gui::Point position) {
  if (const auto native = OwnContainer(Self())) {
    native->Place(gui::Rect::At(position, native->Bounds().GetSize()));
  } else {
    SetPosition(position);
  }
}

void ElementUI::EndDrag() {
  // The dragged place goes into the style as well as the rectangle. The forced update follows
  // because SetPosition left the window positions of the element and its children stale.
  Self().SetStyleValue("left", GetX());
  Self().SetStyleValue("top", GetY());
  UpdateWindowPos(true);
  ReleaseMouseCapture();
}

}  // namespace tovimar::ruz::ui

/*
 * Routes a window's mouse and key events to its elements. While an element holds the mouse
 * capture, it alone gets the mouse event, and hover and focus stay as they are. Otherwise
 * HoverWalk finds the element under the pointer, the hover change is announced, and the event
 * travels along that element's path in two phases, capture and then bubble. A press finally moves
 * the focus, and the focused element is the one that key events go to.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/HoverWalk.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"

namespace tovimar::ruz::ui {
namespace {

using MouseHandler = void (ElementUI::*)(MouseEvent&);

struct MouseHandlers {
  MouseHandler capture;
  MouseHandler bubble;
};

MouseHandlers GetEventTypeFuncName(MouseEvent::Type type) {
  switch (type) {
    case MouseEvent::Type::Press:
      return {&ElementUI::OnMouseDownCapture, &ElementUI::OnMouseDown};
    case MouseEvent::Type::Release:
      return {&ElementUI::OnMouseUpCapture, &ElementUI::OnMouseUp};
    case MouseEvent::Type::Wheel:
      return {&ElementUI::OnMouseWheelCapture, &ElementUI::OnMouseWheel};
    default:
      return {&ElementUI::OnMouseMoveCapture, &ElementUI::OnMouseMove};
  }
}

/// From `innermost` outwards, for as long as the elements contain the point.
ElementList PathAt(Element* innermost, gui::Point point) {
  ElementList path;
  // The walk ends at the first ancestor that does not contain the point, so ancestors beyond it
  // get no event. A null start gives an empty path.
  for (Element* at = innermost; at && at->IsContainPoint(point); at = at->GetParentElement()) {
    // The list shares ownership, so a handler that detaches an element cannot destroy it during
    // the walk.
    path.push_back(at->shared_from_this());
  }
  return path;
}

/// The first element is called even when the event is accepted already.
void RunPhase(auto first, auto last, MouseHandler handler, MouseEvent& event) {
  for (; first != last; ++first) {
    const ElementPtr& element = *first;
    event.SetElement(element);
    ((*element).*handler)(event);
    if (event.IsAccepted()) return;
  }
}

// The path starts at the innermost element, hence the reversed capture phase: for button, panel,
// root it calls root, panel, button, and bubbling then runs button, panel, root.
void RunPhases(const ElementList& path, MouseEvent& event) {
  const MouseHandlers handlers = GetEventTypeFuncName(event.GetType());
  RunPhase(path.rbegin(), path.rend(), handlers.capture, event);
  // An event accepted during capture still reaches the innermost element's bubble handler, since
  // RunPhase tests acceptance after the call.
  RunPhase(path.begin(), path.end(), handlers.bubble, event);
}

}  // namespace

void Window::handleMouseEvent(MouseEvent& event) {
  if (const ElementPtr captor = GetMouseCaptureElement()) {
    event.SetTarget(captor);
    return RunPhases({captor}, event);
  }

  const ElementPtr hovered = HoverWalk::Run(*this, event.GetScreenPos());
  ChangeHoverElement(hovered, event);
  event.SetTarget(hovered);
  RunPhases(PathAt(hovered.get(), event.GetScreenPos()), event);

  // Focus is decided after the handlers and even for an accepted press. Pressing beside the
  // elements, or on one that takes no focus, passes null.
  if (event.GetType() == MouseEvent::Type::Press) {
    event.SetElement(hovered);
    SetFocus(hovered && hovered->TakesFocusOnPress() ? hovered : nullptr);
  }
}

void Window::ChangeHoverElement(const ElementPtr& hovered, MouseEvent& event) {
  const auto notify = [&event](const ElementPtr& element, std::string_view handler) {
    if (!element) return;
    event.SetElement(element);
    element->CallAttrFunction(handler, {event.ToValue(), element});
  };
  // The new element is stored before the scripts run, so a handler that leads back here finds the
  // current state. An element destroyed meanwhile locks to null and gets no "onmouseout".
  const ElementPtr previous = std::exchange(hoverElement_, hovered).lock();
  if (previous == hovered) return;
  notify(previous, "onmouseout");
  notify(hovered, "onmouseover");
}

void Window::handleKeyEvent(KeyEvent& event) {
  const ElementPtr focused = GetFocusElement();
  if (!focused) return;

  switch (event.GetType()) {
    case KeyEvent::Type::Press:
      focused->OnKeyDown(event);
      break;
    case KeyEvent::Type::Release:
      focused->OnKeyUp(event);
      break;
    case KeyEvent::Type::Text:
      focused->OnKey(event);
      break;
  }
  // What the element leaves goes on to the scene and its bindings.
  if (focused->TakesTyping()) event.Accept();
}

}  // namespace tovimar::ruz::ui

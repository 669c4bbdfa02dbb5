/*
 * Turns native mouse and key input into event objects that page code can read. A mouse event works
 * out its screen position once, then copies the latest press and release positions from a record
 * shared between mouse events, so a later press does not alter an event that is kept.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Event.h"

#include <cmath>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz::ui {
namespace {

constexpr double kMoveThreshold = 4;

struct LastButtonPositions {
  gui::Point down;
  gui::Point up;
};

}  // namespace

MouseEvent::MouseEvent(const gui::MouseEvent& native, gui::Point windowCorner)
    : native_(native), screen_(windowCorner + native.local) {
  auto& last = Use<LastButtonPositions>();
  // Noted before the copies below, so a press carries its own position in `down_` and IsMove is
  // false for it.
  if (native.type == Type::Press) last.down = screen_;
  if (native.type == Type::Release) last.up = screen_;
  down_ = last.down;
  up_ = last.up;
}

std::string_view MouseEvent::GetTypeName() const {
  constexpr std::string_view kNames[] = {"mousePressEvent", "mouseReleaseEvent", "mouseMoveEvent",
                                         "mouseWheelEvent", "mouseEnterEvent",   "mouseLeaveEvent"};
  return kNames[static_cast<int>(native_.type)];
}

std::string_view MouseEvent::GetButtonName() const {
  constexpr std::string_view kNames[] = {"", "left", "right", "middle"};
  return kNames[static_cast<int>(native_.button)];
}

bool MouseEvent::IsMove() const {
  // Each axis is tested apart: after a press at (10, 10), (13, 13) is no move but (14, 10) is.
  const gui::Point moved = screen_ - down_;
  return std::abs(moved.x) >= kMoveThreshold || std::abs(moved.y) >= kMoveThreshold;
}

void MouseEvent::SetElement(const std::shared_ptr<Element>& element) {
  element_ = element;
  // A null element leaves the previous `inElement_` in place.
  if (element) inElement_ = element->GetRelPoint(screen_);
}

std::string_view KeyEvent::GetTypeName() const {
  constexpr std::string_view kNames[] = {"keyPressEvent", "keyReleaseEvent", "inputMethodEvent"};
  return kNames[static_cast<int>(native_.type)];
}

}  // namespace tovimar::ruz::ui

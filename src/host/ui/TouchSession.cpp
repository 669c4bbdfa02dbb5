/*
 * Keeps the session of a finger id current: a touch event moves its last point, a down starts it
 * over and a lift clears only the down flag.
 */
#include "host/ui/TouchSession.h"

#include <cmath>

#include "engine/runtime/State.h"

namespace tovimar::host {

TouchSession& TouchSession::GetTouchSession(const gui::TouchEvent& touch) {
  TouchSession& session = Use<TouchSessions>().byId[touch.id];
  if (touch.type == gui::TouchEvent::Type::Down) {
    session = TouchSession();
    session.start_ = touch.position;
    session.down_ = true;
  } else if (touch.type == gui::TouchEvent::Type::Up) {
    session.down_ = false;
  }
  session.last_ = touch.position;
  const gui::Point moved = session.last_ - session.start_;
  // Stays set once passed: a finger that goes 25 pixels out and comes back is still dragging.
  if (std::hypot(moved.x, moved.y) > GetFingerSize()) session.dragging_ = true;
  return session;
}

double TouchSession::GetFingerSize() { return 20; }

}  // namespace tovimar::host

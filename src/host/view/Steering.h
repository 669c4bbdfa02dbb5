#pragma once

#include <optional>
#include <set>

#include "engine/gui/Events.h"

namespace tovimar::host {

/// Turns held keys and mouse drags into the player's walk and the camera's turns.
class Steering {
 public:
  /// Sees each mouse event first. True for those of a drag that turns the camera.
  bool Drag(const gui::MouseEvent& event);
  bool IsDragging() const { return drag_ && drag_->turning; }
  static void Zoom(double wheelSteps);

  void OnKeyPress(const gui::KeyEvent& event);
  /// Once a frame. A key that was pressed and released since the last one still counts.
  void Steer(double deltaTime);

 private:
  struct MouseDrag {
    gui::MouseButton button;
    gui::Point last;
    bool turning = false;
  };

  /// The first person's mouse look.
  void Look(const gui::MouseEvent& event);

  std::optional<MouseDrag> drag_;
  /// Where the mouse was last seen moving without a drag, for the first person's mouse look.
  std::optional<gui::Point> hover_;
  std::set<gui::Key> keys_;
};

}  // namespace tovimar::host

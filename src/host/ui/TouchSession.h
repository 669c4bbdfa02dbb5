#pragma once

#include <map>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/gui/Events.h"

namespace tovimar::host {

/// What the on-screen controls keep for one finger from its down to its lift, so that two fingers
/// never mix their buttons. A down starts the finger's session afresh.
class TouchSession {
 public:
  /// The session of the touch's finger, updated with this event.
  static TouchSession& GetTouchSession(const gui::TouchEvent& touch);

  Value GetField(std::string_view name) const { return fields_[name]; }
  void SetField(std::string_view name, Value value) { fields_.Set(name, std::move(value)); }

  /// Between the finger's down and its lift. The mouse, finger -1, also moves while no button is
  /// held; such a move is no drag.
  bool IsDown() const { return down_; }
  /// The finger has moved more than a finger's width from where it went down.
  bool IsDragging() const { return dragging_; }
  gui::Point GetOffsetFromStartLocation() const { return last_ - start_; }
  /// In screen pixels: how far a finger may wander and still tap.
  static double GetFingerSize();

 private:
  Record fields_;
  gui::Point start_;
  gui::Point last_;
  bool dragging_ = false;
  bool down_ = false;
};

/// The sessions by finger id: `Use<TouchSessions>()`.
struct TouchSessions {
  std::map<int, TouchSession> byId;
};

}  // namespace tovimar::host

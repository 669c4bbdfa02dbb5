#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"

namespace tovimar::lumiko {

/// The joystick: a knob on a round base whose direction from the centre holds one or two of
/// W, A, S and D down, and whose drag beyond the base makes the player faster. `Use<...>()` is the
/// one joystick; its geometry is taken from the screen when it is made. The drag is shared by all
/// fingers.
class DirectionRocker {
 public:
  static constexpr char kName[] = "DIRECTION_KEYBOARD_ROCKER";

  DirectionRocker();

  void show(std::optional<bool> visible);
  std::shared_ptr<touch::ControlContainer> getContainer();
  void handleTouch(const gui::TouchEvent& touch);
  /// Key-ups for A, W, S and D.
  static void ReleaseKey();

  double outterRadius() const { return outterRadius_; }
  double middleRadius() const { return middleRadius_; }
  gui::Point origin() const { return {originX_, originY_}; }
  const touch::ButtonItem& Knob() const { return layout_[0]; }
  bool isMovable() const { return isMovable_; }

 private:
  enum class Step { Down, Move, Up };
  void HandleAnim(const gui::TouchEvent& touch, Step step);
  void GetRadious(gui::Point finger, Step step);
  void PlaceKnob(gui::Point centre);
  void updateButtonState(touch::ButtonItem& button, bool isPressed);

  double outterRadius_;
  double middleRadius_;
  double containerLeft_;
  double containerTop_;
  double originX_;
  double originY_;
  std::vector<touch::ButtonItem> layout_;
  bool isMovable_ = false;
};

}  // namespace tovimar::lumiko

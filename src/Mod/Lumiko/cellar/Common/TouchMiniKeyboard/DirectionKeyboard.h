#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Mod/Lumiko/cellar/Common/TouchMiniKeyboard/TouchControl.h"

namespace tovimar::lumiko {

/// The W/A/S/D pad: four arms that hold their key down while a finger rests on them, and a neutral
/// centre. `Use<DirectionKeyboard>()` is the one pad; its layout is scaled once, when it is built.
class DirectionKeyboard {
 public:
  static constexpr char kName[] = "DIRECTION_KEYBOARD";

  DirectionKeyboard();

  /// True shows, false hides, none toggles.
  void show(std::optional<bool> visible);
  /// The container at its place for the current screen.
  std::shared_ptr<touch::ControlContainer> getContainer();
  void handleTouch(const gui::TouchEvent& touch);
  touch::ButtonItem* getButtonItem(gui::Point screen);
  void updateButtonState(touch::ButtonItem& button, bool isPressed);
  std::vector<touch::ButtonItem>& Layout() { return layout_; }

 private:
  std::vector<touch::ButtonItem> layout_;
};

}  // namespace tovimar::lumiko

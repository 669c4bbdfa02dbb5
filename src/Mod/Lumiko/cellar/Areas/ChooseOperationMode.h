#pragma once

#include <optional>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"

namespace tovimar::lumiko {

/// On phones: the W/A/S/D pad or the joystick, and the camera: `Use<ChooseOperationMode>()`.
/// Only Confirm keeps the choice.
class ChooseOperationMode {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/Areas/ChooseOperationMode.html";
  static constexpr double kThirdPerson = 26;
  static constexpr double kFirstPerson = 0.3;

  ChooseOperationMode();

  void ShowPage();
  void ChangeOperationMode(int type);
  void ChangeCameraMode(int type);
  void Confirm();

  /// The pad when true, the joystick when false.
  bool isShow = false;
  bool isTpsShow = true;

 private:
  void Open();

  AdaptWindow page_;
};

}  // namespace tovimar::lumiko

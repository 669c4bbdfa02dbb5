#pragma once

#include "engine/scene/Camera.h"

namespace tovimar::host {

enum class CameraMode {
  /// The player turns to where they walk.
  ThirdPersonFreeLooking,
  FirstPerson,
  /// The player turns with the camera.
  ThirdPersonLookCamera,
};

/// The camera that follows the player: `Use<CameraController>()`. Angles are in radians; setters
/// bring their value within range.
class CameraController {
 public:
  CameraMode GetMode() const { return mode_; }
  void SetMode(CameraMode mode) { mode_ = mode; }
  double GetYaw() const { return yaw_; }
  void SetYaw(double yaw);
  /// Positive looks down.
  double GetPitch() const { return pitch_; }
  void SetPitch(double pitch);
  double GetDistance() const { return distance_; }
  void SetDistance(double distance);
  void SetFieldOfView(double angle);

  /// It comes closer where a block would hide the player.
  scene::Camera GetCamera() const;

  /// Dragging with the right button turns it.
  bool mouseRightButtonEnabled = true;
  /// In first person the camera follows every move of the mouse, as a desktop's mouse look; a
  /// touch screen, whose finger does not hover, turns it by dragging only.
  bool isAlwaysRotateCameraWhenFPS = true;
  /// Keeps the keys from walking and turning.
  bool keyboardBlocked = false;
  /// How far the camera may stand behind the player, whatever its distance; a small one puts a
  /// third-person camera where the eyes are.
  double maxObjectDistance = 48;

 private:
  CameraMode mode_ = CameraMode::ThirdPersonFreeLooking;
  double yaw_ = 0;
  double pitch_ = 0.35;
  double distance_ = 8;
  double fieldOfView_ = scene::Camera().fieldOfView;
};

}  // namespace tovimar::host

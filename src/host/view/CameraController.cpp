/*
 * Holds the camera's angles and distance and works out from them, on each GetCamera call, where
 * the eye stands around the focused entity.
 */
#include "host/view/CameraController.h"

#include <algorithm>
#include <cmath>

#include "host/blocks/BlockEngine.h"
#include "host/entities/EntityManager.h"

namespace tovimar::host {

// Wraps to between -pi and pi: 4 becomes about -2.28.
void CameraController::SetYaw(double yaw) { yaw_ = std::remainder(yaw, 2 * math::kPi); }

void CameraController::SetPitch(double pitch) {
  pitch_ = std::clamp(pitch, -math::kPi / 2, math::kPi / 2);
}

void CameraController::SetDistance(double distance) { distance_ = std::clamp(distance, 1.5, 48.0); }

void CameraController::SetFieldOfView(double angle) { fieldOfView_ = std::clamp(angle, 0.2, 2.6); }

scene::Camera CameraController::GetCamera() const {
  constexpr double kEyeLevel = 1.6;
  constexpr double kClearance = 0.3;
  scene::Camera camera{.yaw = yaw_, .pitch = pitch_, .fieldOfView = fieldOfView_};
  const auto focus = Use<EntityManager>().GetFocus();
  if (!focus) return camera;

  camera.eye = focus->GetPosition() + math::kAxisY * (kEyeLevel * focus->GetScaling());
  if (mode_ == CameraMode::FirstPerson) return camera;
  const double distance = std::min(distance_, maxObjectDistance);
  const math::Ray backwards{camera.eye, -camera.Forward()};
  // Looks a clearance further than the camera will stand, so a wall just behind it counts too. At
  // distance 8 a block 5 away puts the eye at 4.7, one 8.2 away at 7.9, and one 0.2 away at 0.
  const auto obstacle = scene::Pick(Use<BlockEngine>(), backwards, distance + kClearance);
  camera.eye = backwards.At(obstacle ? std::max(0.0, obstacle->distance - kClearance) : distance);
  return camera;
}

}  // namespace tovimar::host

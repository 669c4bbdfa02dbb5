/*
 * Turns input into camera turns, zoom and the player's walk. Mouse events act at once through
 * Drag, which passes them to Look while no drag is on; keys are only collected by OnKeyPress and
 * take effect in Steer. Turning by mouse or keys ends in Turn, which changes the yaw and pitch of
 * the shared camera controller. The current scene context can switch these controls off.
 */
#include "host/view/Steering.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/Screen.h"
#include "host/entities/EntityManager.h"
#include "host/view/CameraController.h"
#include "host/view/SceneContext.h"

namespace tovimar::host {
namespace {

using gui::Key;

/// In pixels; less than this is a click.
constexpr double kDragThreshold = 4;
constexpr double kRadiansPerPixel = 0.005;
// In radians per second.
constexpr double kKeyTurnSpeed = 2.2;
constexpr double kBodyTurnSpeed = 14;

bool IsEnabled() { return Use<SceneContextManager>().GetCurrentContext()->IsAutoCameraEnabled(); }

void Turn(double right, double down) {
  CameraController& camera = Use<CameraController>();
  camera.SetYaw(camera.GetYaw() - right);
  camera.SetPitch(camera.GetPitch() + down);
}

// Outside free looking the body simply takes the camera's yaw and the head half its pitch. In free
// looking the camera moves independently, and the body turns towards the walk at a limited speed,
// or stays as it is while the player stands still.
void TurnBody(Entity& player, const math::Vec3& walk, double deltaTime) {
  const CameraController& camera = Use<CameraController>();
  if (camera.GetMode() != CameraMode::ThirdPersonFreeLooking) {
    player.SetFacing(camera.GetYaw());
    player.SetHeadRotation(0, camera.GetPitch() / 2);
  } else if (walk.x != 0 || walk.z != 0) {
    const double facing = player.GetPose().facing;
    // remainder picks the shorter way round: from a facing of 3 to one of -3 the difference of -6
    // becomes about 0.28, not almost a full turn back.
    const double turn = std::remainder(std::atan2(-walk.z, walk.x) - facing, 2 * math::kPi);
    // A frame of 0.02 s allows a turn of 0.28 radians at most.
    const double most = kBodyTurnSpeed * deltaTime;
    player.SetFacing(facing + std::clamp(turn, -most, most));
    player.SetHeadRotation(0, 0);
  }
}

}  // namespace

bool Steering::Drag(const gui::MouseEvent& event) {
  using Type = gui::MouseEvent::Type;
  if (event.type == Type::Press && event.button != gui::MouseButton::Left) {
    const bool allowed =
        event.button == gui::MouseButton::Middle || Use<CameraController>().mouseRightButtonEnabled;
    if (allowed && IsEnabled()) drag_ = {event.button, event.position};
  }
  if (!drag_) {
    Look(event);
    return false;
  }
  // Forgets the hover position, so that mouse look starts afresh after the drag instead of jumping
  // by the whole distance dragged.
  hover_.reset();
  if (event.type == Type::Release && event.button == drag_->button) {
    // A press that never passed the threshold gives false here, so its release still reaches the
    // scene context as part of a click.
    return std::exchange(drag_, std::nullopt)->turning;
  }
  if (event.type != Type::Move) return false;

  const gui::Point moved = event.position - drag_->last;
  // drag_->last stays at the press position until turning starts, so small moves add up: 3 pixels
  // do nothing, and 2 more in the same direction start the turn with all 5.
  if (!drag_->turning && std::hypot(moved.x, moved.y) < kDragThreshold) return false;
  drag_ = {drag_->button, event.position, true};
  Turn(moved.x * kRadiansPerPixel, moved.y * kRadiansPerPixel);
  return true;
}

void Steering::Look(const gui::MouseEvent& event) {
  const CameraController& camera = Use<CameraController>();
  if (event.type != gui::MouseEvent::Type::Move || camera.GetMode() != CameraMode::FirstPerson ||
      !camera.isAlwaysRotateCameraWhenFPS || !IsEnabled()) {
    hover_.reset();
    return;
  }
  if (hover_) {
    const gui::Point moved = event.position - *hover_;
    Turn(moved.x * kRadiansPerPixel, moved.y * kRadiansPerPixel);
  }
  hover_ = event.position;
}

void Steering::Zoom(double wheelSteps) {
  constexpr double kPerStep = 0.87;
  CameraController& camera = Use<CameraController>();
  // Each step multiplies the distance, so zooming feels even near and far: two steps give 0.87 *
  // 0.87, about 0.76 of it, and negative steps move away.
  if (IsEnabled()) camera.SetDistance(camera.GetDistance() * std::pow(kPerStep, wheelSteps));
}

void Steering::OnKeyPress(const gui::KeyEvent& event) {
  if (!event.modifiers.control && !event.modifiers.alt) keys_.insert(event.key);
}

void Steering::Steer(double deltaTime) {
  const CameraController& camera = Use<CameraController>();
  const bool listens = !camera.keyboardBlocked && IsEnabled();
  const auto axis = [&](Key plus, Key minus) {
    // Gives 1, -1 or 0; opposite keys held together cancel out.
    return listens ? static_cast<double>(keys_.contains(plus) - keys_.contains(minus)) : 0.0;
  };
  Turn(axis(Key::Right, Key::Left) * kKeyTurnSpeed * deltaTime,
       axis(Key::Down, Key::Up) * kKeyTurnSpeed * deltaTime);

  if (const auto& player = Use<EntityManager>().GetPlayer()) {
    // Takes over only the yaw, so the camera's pitch has no say in the walking direction.
    const scene::Camera level{.yaw = camera.GetYaw()};
    math::Vec3 walk = level.Forward() * axis(Key::W, Key::S) + level.Right() * axis(Key::D, Key::A);
    walk.y = player->IsFlying() ? axis(Key::Space, Key::X) : 0;
    player->SetWalkDirection(math::Unit(walk));
    TurnBody(*player, walk, deltaTime);
  }
  // Comes after the keys have been used, or a short press between two frames would be lost. It
  // also runs while the keyboard is blocked, so released keys do not linger.
  std::erase_if(keys_, [](Key key) { return !Use<gui::Screen>().IsKeyDown(key); });
}

}  // namespace tovimar::host

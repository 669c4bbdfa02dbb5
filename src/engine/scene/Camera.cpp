#include "engine/scene/Camera.h"

#include <cmath>

namespace tovimar::scene {

Vec3 Heading(double yaw) { return {std::cos(yaw), 0, -std::sin(yaw)}; }

Camera Camera::Orbit(const Vec3& target, double yaw, double pitch, double distance) {
  Camera camera{.yaw = yaw, .pitch = pitch};
  camera.eye = target - camera.Forward() * distance;
  return camera;
}

Vec3 Camera::Forward() const {
  return Heading(yaw) * std::cos(pitch) - Vec3(0, std::sin(pitch), 0);
}

Vec3 Camera::Right() const { return {std::sin(yaw), 0, std::cos(yaw)}; }

Vec3 Camera::Up() const { return glm::cross(Right(), Forward()); }

double Camera::FocalLength(Viewport viewport) const {
  return viewport.height / 2.0 / std::tan(fieldOfView / 2);
}

Ray Camera::RayThrough(double x, double y, Viewport viewport) const {
  const Vec3 direction = Forward() * FocalLength(viewport) + Right() * (x - viewport.width / 2.0) +
                         Up() * (viewport.height / 2.0 - y);
  return {eye, glm::normalize(direction)};
}

std::optional<ScreenPoint> Camera::Project(const Vec3& point, Viewport viewport) const {
  const Vec3 offset = point - eye;
  const double depth = glm::dot(offset, Forward());
  if (!(depth >= kNear)) return std::nullopt;
  const double scale = FocalLength(viewport) / depth;
  return ScreenPoint{viewport.width / 2.0 + glm::dot(offset, Right()) * scale,
                     viewport.height / 2.0 - glm::dot(offset, Up()) * scale, depth};
}

}  // namespace tovimar::scene

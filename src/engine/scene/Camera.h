#pragma once

#include <optional>

#include "engine/scene/Space.h"

namespace tovimar::scene {

/// The size of a picture, in pixels.
struct Viewport {
  int width = 0;
  int height = 0;

  bool operator==(const Viewport&) const = default;
};

struct ScreenPoint {
  double x = 0;
  double y = 0;
  /// How far in front of the eye.
  double depth = 0;
};

/// The level direction of an angle about Y: 0 is +X, a quarter turn is -Z.
Vec3 Heading(double yaw);

/// A perspective view. Angles are in radians.
struct Camera {
  /// Nothing closer to the eye than this is drawn.
  static constexpr double kNear = 0.05;

  Vec3 eye{0};
  double yaw = 0;
  /// Positive looks down.
  double pitch = 0;
  /// From the top edge of the picture to its bottom edge.
  double fieldOfView = 1.05;

  /// Looks at `target` from `distance` away.
  static Camera Orbit(const Vec3& target, double yaw, double pitch, double distance);

  Vec3 Forward() const;
  Vec3 Right() const;
  Vec3 Up() const;
  /// Pixels per unit of length, one unit in front of the eye.
  double FocalLength(Viewport viewport) const;

  Ray RayThrough(double x, double y, Viewport viewport) const;
  /// Absent for a point behind the eye.
  std::optional<ScreenPoint> Project(const Vec3& point, Viewport viewport) const;

  bool operator==(const Camera&) const = default;
};

}  // namespace tovimar::scene

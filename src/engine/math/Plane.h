#pragma once

#include "engine/math/Matrix.h"
#include "engine/math/Vector.h"

namespace tovimar::math {

/// The points p with dot(normal, p) = w. The normal has unit length and points to the front.
struct Plane {
  Vec3 normal = kAxisY;
  double w = 0;

  static Plane Through(const Vec3& point, const Vec3& unitNormal) {
    return {unitNormal, glm::dot(unitNormal, point)};
  }
  /// Seen from the front the points run counter-clockwise. Points on a line give a zero normal.
  static Plane FromPoints(const Vec3& a, const Vec3& b, const Vec3& c) {
    return Through(a, Unit(glm::cross(b - a, c - a)));
  }
  /// Some plane through the points, also where they coincide or lie on a line within `epsilon`.
  static Plane AnyThrough(const Vec3& a, const Vec3& b, const Vec3& c, double epsilon);

  /// Positive in front.
  double SignedDistance(const Vec3& point) const { return glm::dot(normal, point) - w; }
  /// The point nearest to the origin.
  Vec3 Origin() const { return normal * w; }
  Plane Inverted() const { return {-normal, -w}; }
  /// What was in front stays in front.
  Plane Transformed(const Matrix4& matrix) const;

  bool operator==(const Plane&) const = default;
};

}  // namespace tovimar::math

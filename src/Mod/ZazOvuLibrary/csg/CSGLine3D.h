#pragma once

#include <optional>

#include "Mod/ZazOvuLibrary/utils/Types.h"

namespace tovimar::cad {

/// A directed line in space.
struct CSGLine3D {
  Vec3 point{};
  /// Has unit length.
  Vec3 direction = math::kAxisX;

  CSGLine3D() = default;
  CSGLine3D(const Vec3& anyPoint, const Vec3& anyDirection)
      : point(anyPoint), direction(math::Unit(anyDirection)) {}
  static CSGLine3D FromPoints(const Vec3& from, const Vec3& to) { return {from, to - from}; }
  /// Where two planes meet; parallel ones are refused.
  static std::optional<CSGLine3D> FromPlanes(const Plane& a, const Plane& b);

  void Reverse() { direction = -direction; }
  void Transform(const Matrix4& matrix);

  /// A line is not equal to its reverse.
  bool Equals(const CSGLine3D& other, double epsilon = 0) const;
  Vec3 OnePointOnLine(double distance) const { return point + direction * distance; }
  /// Not finite when the line is parallel to the plane.
  Vec3 IntersectWithPlane(const Plane& plane) const;
  Vec3 ClosestPointOnLine(const Vec3& p) const;
  double DistanceToPoint(const Vec3& p) const { return glm::distance(p, ClosestPointOnLine(p)); }
};

}  // namespace tovimar::cad

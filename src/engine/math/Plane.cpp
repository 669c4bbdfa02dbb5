/*
 * Finds a plane even for degenerate points, and carries planes through transforms by one point and
 * the normal.
 */
#include "engine/math/Plane.h"

namespace tovimar::math {

Plane Plane::AnyThrough(const Vec3& a, const Vec3& b, const Vec3& c, double epsilon) {
  const Vec3 first = b - a;
  const Vec3 second = c - a;
  const Vec3 normal = glm::cross(first, second);
  if (glm::length(normal) >= epsilon) return Through(a, Unit(normal));

  // The points are nearly on a line, so any plane holding the longer edge will do.
  const Vec3& line = glm::length(first) >= glm::length(second) ? first : second;
  return Through(a, glm::length(line) >= epsilon ? Perpendicular(line) : kAxisY);
}

Plane Plane::Transformed(const Matrix4& matrix) const {
  return Through(matrix.TransformPoint(Origin()), matrix.TransformNormal(normal));
}

}  // namespace tovimar::math

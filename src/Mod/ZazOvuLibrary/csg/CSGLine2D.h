#pragma once

#include "Mod/ZazOvuLibrary/csg/CSG.h"

namespace tovimar::cad {

/// The directed line of the points p with dot(normal, p) = w. The unit normal points to its left.
/// Asking for a point that does not exist gives one that is not finite.
struct CSGLine2D {
  Vec2 normal{0, 1};
  double w = 0;

  CSGLine2D() = default;
  /// `distance` is measured in lengths of `anyNormal`.
  CSGLine2D(const Vec2& anyNormal, double distance)
      : normal(math::Unit(anyNormal)), w(distance * glm::length(anyNormal)) {}

  static CSGLine2D FromPoints(const Vec2& from, const Vec2& to) {
    CSGLine2D line;
    line.normal = math::Unit(-math::Perpendicular(to - from));
    line.w = glm::dot(from, line.normal);
    return line;
  }

  void Reverse() {
    normal = -normal;
    w = -w;
  }

  void Transform(const Matrix4& matrix) {
    const Vec2 point = matrix.TransformPoint(Origin());
    normal = math::Unit(matrix.TransformDirection(normal));
    w = glm::dot(normal, point);
  }

  bool Equals(const CSGLine2D& other, double epsilon = 0) const {
    return math::Near(normal, other.normal, epsilon) && std::abs(w - other.w) <= epsilon;
  }

  Vec2 Origin() const { return normal * w; }
  Vec2 Direction() const { return math::Perpendicular(normal); }
  double XAtY(double y) const { return (w - normal.y * y) / normal.x; }
  double AbsDistanceToPoint(const Vec2& p) const { return std::abs(glm::dot(p, normal) - w); }
  Vec2 IntersectWithLine(const CSGLine2D& other) const {
    return Solve2Linear(normal.x, normal.y, other.normal.x, other.normal.y, w, other.w);
  }
};

}  // namespace tovimar::cad

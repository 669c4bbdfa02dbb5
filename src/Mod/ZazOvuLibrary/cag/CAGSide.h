#pragma once

#include <optional>

#include "Mod/ZazOvuLibrary/cag/CAGVertex.h"
#include "Mod/ZazOvuLibrary/csg/CSGPolygon.h"

namespace tovimar::cad {

/// A straight piece of an area's outline, with the area to its left.
struct CAGSide {
  CAGVertex vertex0;
  CAGVertex vertex1;

  static CAGSide Between(const Vec2& start, const Vec2& end) { return {{start}, {end}}; }
  /// The side that a wall from height -1 to 1 stands for; any other polygon is refused.
  static std::optional<CAGSide> FromFakePolygon(const CSGPolygon& polygon);
  /// The upright wall on this side between two heights, facing out of the area.
  CSGPolygon ToPolygon3D(double y0, double y1) const;

  [[nodiscard]] CAGSide Flipped() const { return {vertex1, vertex0}; }
  void Transform(const Matrix4& matrix) {
    *this = Between(matrix.TransformPoint(vertex0.pos), matrix.TransformPoint(vertex1.pos));
  }

  Vec2 Direction() const { return vertex1.pos - vertex0.pos; }
  double LengthSquared() const { return glm::dot(Direction(), Direction()); }
  double Length() const { return std::sqrt(LengthSquared()); }

  bool operator==(const CAGSide&) const = default;
};

}  // namespace tovimar::cad

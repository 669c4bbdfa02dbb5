#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "Mod/ZazOvuLibrary/csg/CSGVertex.h"

namespace tovimar::cad {

/// A convex polygon whose vertices run counter-clockwise seen from the front of its plane.
struct CSGPolygon {
  std::vector<CSGVertex> vertices;
  Plane plane;
  /// Passed on to its fragments.
  std::optional<Rgb> color;

  CSGPolygon() = default;
  /// The plane is that of the first three vertices, or of later ones where those lie on a line.
  explicit CSGPolygon(std::vector<CSGVertex> corners);
  CSGPolygon(std::vector<CSGVertex> corners, const Plane& ownPlane, std::optional<Rgb> ownColor)
      : vertices(std::move(corners)), plane(ownPlane), color(ownColor) {}
  /// With vertices that have no normals.
  static CSGPolygon FromPoints(std::initializer_list<Vec3> points);

  /// False when all vertices lie on a line, so that there is no plane.
  bool HasPlane() const { return plane.normal != Vec3{}; }

  /// Turns it to face the other way.
  void Flip();
  /// Under a mirror the vertices change their order, so that the front stays the front.
  void Transform(const Matrix4& matrix);
};

using Polygons = std::vector<CSGPolygon>;

std::size_t CountVertices(const Polygons& polygons);

}  // namespace tovimar::cad

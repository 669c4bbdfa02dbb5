#include "Mod/ZazOvuLibrary/csg/CSGPolygon.h"

#include <algorithm>

namespace tovimar::cad {

CSGPolygon::CSGPolygon(std::vector<CSGVertex> corners)
    : vertices(std::move(corners)), plane{.normal = {}} {
  for (std::size_t i = 2; i < vertices.size() && !HasPlane(); ++i) {
    plane = Plane::FromPoints(vertices[0].pos, vertices[i - 1].pos, vertices[i].pos);
  }
}

CSGPolygon CSGPolygon::FromPoints(std::initializer_list<Vec3> points) {
  std::vector<CSGVertex> corners;
  corners.reserve(points.size());
  for (const Vec3& point : points) corners.push_back({point});
  return CSGPolygon(std::move(corners));
}

void CSGPolygon::Flip() {
  std::reverse(vertices.begin(), vertices.end());
  for (CSGVertex& vertex : vertices) vertex.Flip();
  plane = plane.Inverted();
}

void CSGPolygon::Transform(const Matrix4& matrix) {
  for (CSGVertex& vertex : vertices) vertex.Transform(matrix);
  plane = plane.Transformed(matrix);
  if (matrix.IsMirroring()) std::reverse(vertices.begin(), vertices.end());
}

std::size_t CountVertices(const Polygons& polygons) {
  std::size_t count = 0;
  for (const CSGPolygon& polygon : polygons) count += polygon.vertices.size();
  return count;
}

}  // namespace tovimar::cad

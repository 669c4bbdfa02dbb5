/*
 * Checks polygons on random triangles. DrawTriangle works out the plane from the three corners,
 * while the polygon is given just the vertices and must arrive at the same plane. Flip and
 * TransformPolygon apply the operation to the polygon and, separately, to the drawn vertices and
 * plane, then compare the two with Has.
 */
#include "Mod/ZazOvuLibrary/csg/CSGPolygon.h"
#include "Mod/ZazOvuLibrary/testcase/Suits.h"
#include "Mod/ZazOvuLibrary/utils/ObjectPool.h"

namespace tovimar::cad::testcase {
namespace {

// The polygon is built from the vertices, so it must stay declared after them.
struct Drawn {
  Plane plane;
  std::vector<CSGVertex> vertices;
  std::shared_ptr<CSGPolygon> polygon = New<CSGPolygon>(vertices);
};

Drawn DrawTriangle(Draws& draws) {
  const Vec3 p[] = {draws.RandomVector3d(), draws.RandomVector3d(), draws.RandomVector3d()};
  const Plane plane = Plane::FromPoints(p[0], p[1], p[2]);
  return {plane, {{p[0], plane.normal}, {p[1], plane.normal}, {p[2], plane.normal}}};
}

bool Has(const CSGPolygon& polygon, const std::vector<CSGVertex>& vertices, const Plane& plane) {
  const auto same = [](const CSGVertex& a, const CSGVertex& b) { return a.Equals(b, kEpsilon); };
  // Order counts: the same vertices listed from another corner or the other way round do not
  // match.
  return polygon.GetVertexCnt() == vertices.size() &&
         std::ranges::equal(polygon.Vertices(), vertices, same) && Same(polygon.GetPlane(), plane);
}

void Clone(Draws& draws) {
  const auto polygon = DrawTriangle(draws).polygon;
  Require(Has(*New<CSGPolygon>(*polygon), polygon->Vertices(), polygon->GetPlane()));
}

void GetPlane(Draws& draws) {
  const Drawn drawn = DrawTriangle(draws);
  Require(Same(drawn.polygon->GetPlane(), drawn.plane));
}

void Init(Draws& draws) {
  const auto [plane, vertices, polygon] = DrawTriangle(draws);
  Require(Has(*polygon, vertices, plane));
}

void Flip(Draws& draws) {
  auto [plane, vertices, polygon] = DrawTriangle(draws);
  polygon->Flip();
  for (CSGVertex& vertex : vertices) vertex.Flip();
  // Turning over reverses the order as well as each vertex: A, B, C must become flipped C, B, A,
  // with the plane facing the opposite way.
  Require(Has(*polygon, {vertices.rbegin(), vertices.rend()}, plane.Inverted()));
}

void TransformPolygon(Draws& draws) {
  auto [plane, vertices, polygon] = DrawTriangle(draws);
  const Matrix4 matrix = draws.RandomMatrix();
  polygon->Transform(matrix);
  for (CSGVertex& vertex : vertices) vertex.Transform(matrix);
  Require(Has(*polygon, vertices, plane.Transformed(matrix)));
}

}  // namespace

Suit TestPolygon() {
  return {{"test_Clone", Clone},
          {"test_GetPlane", GetPlane},
          {"test_Init", Init},
          {"test_flip", Flip},
          {"test_transform", TransformPolygon}};
}

}  // namespace tovimar::cad::testcase

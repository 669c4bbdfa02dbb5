/*
 * Turns the library's geometry into Value trees that can be written out as text. Coordinates
 * become plain Lists, known by position, while types with named parts become Records. A compound
 * type hands its parts to the overloads for them, so a solid goes down through polygons and
 * vertices to bare numbers. Vectors of items go through the template in Print.h.
 */
#include "Mod/ZazOvuLibrary/testcase/Print.h"

namespace tovimar::cad::testcase {

Value Describe(const Vec2& vector) { return List{vector.x, vector.y}; }
Value Describe(const Vec3& vector) { return List{vector.x, vector.y, vector.z}; }

Value Describe(const Plane& plane) {
  return Record{{"normal", Describe(plane.normal)}, {"w", plane.w}};
}

Value Describe(const Matrix4& matrix) {
  // Parentheses pick the range constructor, giving one flat list in storage order; braces could
  // take the two iterators as items.
  return List(matrix.elements.begin(), matrix.elements.end());
}

Value Describe(const Decomposition& parts) {
  const Quaternion& q = parts.rotation;
  // The quaternion is written out here as x, y, z, w, since it has no overload of its own.
  return Record{{"translation", Describe(parts.translation)},
                {"scaling", Describe(parts.scaling)},
                {"rotation", List{q.x, q.y, q.z, q.w}}};
}

Value Describe(const CSGLine2D& line) {
  return Record{{"normal", Describe(line.normal)}, {"w", line.w}};
}

Value Describe(const CSGLine3D& line) {
  return Record{{"point", Describe(line.point)}, {"direction", Describe(line.direction)}};
}

Value Describe(const CSGConnector& connector) {
  return Record{{"point", Describe(connector.point)},
                {"axisvector", Describe(connector.axisvector)},
                {"normalvector", Describe(connector.normalvector)}};
}

Value Describe(const CSGOrthoNormalBasis& basis) {
  // The origin is computed from the plane: normal (0, 0, 1) with w 5 prints (0, 0, 5).
  return Record{{"u", Describe(basis.u)},
                {"v", Describe(basis.v)},
                {"plane", Describe(basis.plane)},
                {"planeorigin", Describe(basis.PlaneOrigin())}};
}

Value Describe(const CSGVertex& vertex) {
  return Record{{"pos", Describe(vertex.pos)}, {"normal", Describe(vertex.normal)}};
}

Value Describe(const CSGPolygon& polygon) {
  return Record{{"vertices", Describe(polygon.Vertices())},
                {"plane", Describe(polygon.GetPlane())}};
}

Value Describe(const CSG& solid) { return Record{{"polygons", Describe(solid.GetPolygons())}}; }
Value Describe(const CAGVertex& vertex) { return Record{{"pos", Describe(vertex.pos)}}; }

Value Describe(const CAGSide& side) {
  return Record{{"vertex0", Describe(side.vertex0)}, {"vertex1", Describe(side.vertex1)}};
}

Value Describe(const CAG& area) { return Record{{"sides", Describe(area.Sides())}}; }

Value Describe(const CSGPath2D& path) {
  return Record{{"points", Describe(path.Points())}, {"closed", path.IsClosed()}};
}

}  // namespace tovimar::cad::testcase

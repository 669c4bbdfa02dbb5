/*
 * Finds the line where two planes meet, and the points where a line meets a plane or comes closest
 * to a point. Both point queries work out a distance along the line and leave the rest to
 * OnePointOnLine.
 */
#include "Mod/ZazOvuLibrary/csg/CSGLine3D.h"

#include "Mod/ZazOvuLibrary/csg/CSG.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"

namespace tovimar::cad {

std::optional<CSGLine3D> CSGLine3D::FromPlanes(const Plane& a, const Plane& b) {
  const Vec3 along = glm::cross(a.normal, b.normal);
  // For unit normals this length is the sine of the angle between the planes, so nearly parallel
  // ones are refused too.
  if (glm::length(along) < 1e-10) return Refuse("CSGLine3D.fromPlanes", "Parallel planes");

  // The line surely reaches 0 in the coordinate in which it moves fastest; solve for the others.
  const Vec3 size = glm::abs(along);
  // For the planes x = 2 and y = 3 the line runs along Z, so z is set to 0 and the solved point is
  // (2,3,0).
  const int fastest = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
  const int i = fastest == 0 ? 1 : 0;
  const int j = fastest == 2 ? 1 : 2;
  const Vec2 solved = Solve2Linear(a.normal[i], a.normal[j], b.normal[i], b.normal[j], a.w, b.w);
  Vec3 onBoth{};
  onBoth[i] = solved.x;
  onBoth[j] = solved.y;
  return CSGLine3D(onBoth, along);
}

// Goes through the constructor because a scaling matrix changes the length of the direction, which
// must stay 1.
void CSGLine3D::Transform(const Matrix4& matrix) {
  *this = {matrix.TransformPoint(point), matrix.TransformDirection(direction)};
}

bool CSGLine3D::Equals(const CSGLine3D& other, double epsilon) const {
  // Two equal lines may store different points, so the other's point is measured against this
  // line.
  return math::Near(direction, other.direction, epsilon) && DistanceToPoint(other.point) <= epsilon;
}

Vec3 CSGLine3D::IntersectWithPlane(const Plane& plane) const {
  return OnePointOnLine(-plane.SignedDistance(point) / glm::dot(plane.normal, direction));
}

Vec3 CSGLine3D::ClosestPointOnLine(const Vec3& p) const {
  return OnePointOnLine(glm::dot(p - point, direction) / glm::dot(direction, direction));
}

}  // namespace tovimar::cad

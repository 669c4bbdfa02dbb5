/*
 * Converts points and lines between space and the 2D coordinates of a plane. The conversions count
 * on u, v and the normal being unit vectors at right angles, which the constructor sets up. Lines
 * are converted by moving two of their points and joining them again.
 */
#include "Mod/ZazOvuLibrary/csg/CSGOrthoNormalBasis.h"

#include "Mod/ZazOvuLibrary/utils/Failure.h"

namespace tovimar::cad {
namespace {

/// Zero for a text that names no axis.
Vec3 AxisNamed(std::string_view id) {
  const bool negative = id.starts_with('-');
  if (negative) id.remove_prefix(1);
  const Vec3 axis{id == "X", id == "Y", id == "Z"};
  return negative ? -axis : axis;
}

}  // namespace

CSGOrthoNormalBasis::CSGOrthoNormalBasis(const Plane& ownPlane, std::optional<Vec3> rightvector)
    : plane(ownPlane) {
  // The cross product drops the part of the right vector along the normal: for a normal of +Z,
  // (1,0,5) gives v = +Y and u = +X. The right vector must not be parallel to the normal. u needs
  // no scaling, as v and the normal are perpendicular unit vectors.
  v = math::Unit(glm::cross(plane.normal, rightvector.value_or(math::Perpendicular(plane.normal))));
  u = glm::cross(v, plane.normal);
}

CSGOrthoNormalBasis CSGOrthoNormalBasis::GetCartesian(std::string_view xaxisid,
                                                      std::string_view yaxisid) {
  const Vec3 right = AxisNamed(xaxisid);
  // Zero for an unknown name, but also for an axis paired with itself or its opposite, so one test
  // below catches them all. X with Y gives +Z, Y with X gives -Z.
  const Vec3 normal = glm::cross(right, AxisNamed(yaxisid));
  if (normal == Vec3{}) throw ModelError(fmt::format("{}/{} is no pair of axes", xaxisid, yaxisid));
  return CSGOrthoNormalBasis({normal, 0}, right);
}

void CSGOrthoNormalBasis::Transform(const Matrix4& matrix) {
  plane = plane.Transformed(matrix);
  u = math::Unit(matrix.TransformDirection(u));
  v = math::Unit(matrix.TransformDirection(v));
}

Matrix4 CSGOrthoNormalBasis::GetProjectionMatrix() const {
  const Vec3& n = plane.normal;
  // A point is multiplied as a row vector, so u, v and the normal stand in the columns and the
  // shift in the last row.
  return Matrix4::FromRows({u.x, v.x, n.x}, {u.y, v.y, n.y}, {u.z, v.z, n.z}, {0, 0, -plane.w});
}

Matrix4 CSGOrthoNormalBasis::GetInverseProjectionMatrix() const {
  return Matrix4::FromRows(u, v, plane.normal, PlaneOrigin());
}

CSGLine2D CSGOrthoNormalBasis::Line3Dto2D(const CSGLine3D& line) const {
  return CSGLine2D::FromPoints(To2D(line.point), To2D(line.point + line.direction));
}

CSGLine3D CSGOrthoNormalBasis::Line2Dto3D(const CSGLine2D& line) const {
  return CSGLine3D::FromPoints(To3D(line.Origin()), To3D(line.Origin() + line.Direction()));
}

}  // namespace tovimar::cad

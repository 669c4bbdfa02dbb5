/*
 * Matrices here apply from left to right: a connector is moved to the origin, turned into a shared
 * frame, adjusted there, and carried out into the other's frame.
 */
#include "Mod/ZazOvuLibrary/csg/CSGConnector.h"

#include "Mod/ZazOvuLibrary/csg/CSGOrthoNormalBasis.h"

namespace tovimar::cad {
namespace {

/// The frame at the origin in which a connector's normal is X and its axis is Z.
CSGOrthoNormalBasis FrameOf(const CSGConnector& connector) {
  return CSGOrthoNormalBasis({math::Unit(connector.axisvector), 0}, connector.normalvector);
}

}  // namespace

void CSGConnector::Normalize() {
  axisvector = math::Unit(axisvector);
  // Drops the part of the normal along the axis: with axis (0, 1, 0), normal (1, 1, 0) becomes (1,
  // 0, 0).
  normalvector = glm::cross(axisvector, math::Unit(glm::cross(normalvector, axisvector)));
}

void CSGConnector::Transform(const Matrix4& matrix) {
  *this = {matrix.TransformPoint(point), matrix.TransformDirection(axisvector),
           matrix.TransformDirection(normalvector)};
}

Matrix4 CSGConnector::GetTransformationTo(const CSGConnector& other, bool mirror,
                                          double normalrotation) const {
  // Negating two axes is a rotation, so mirroring reverses the axis without turning solids inside
  // out.
  const Matrix4 halfTurnAboutNormal = Matrix4::Scaling({1, -1, -1});
  return Matrix4::Translation(-point) * FrameOf(*this).GetProjectionMatrix() *
         (mirror ? halfTurnAboutNormal : Matrix4{}) *
         Matrix4::RotationZ(math::Radians(normalrotation)) *
         FrameOf(other).GetInverseProjectionMatrix() * Matrix4::Translation(other.point);
}

}  // namespace tovimar::cad

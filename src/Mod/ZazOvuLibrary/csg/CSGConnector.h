#pragma once

#include "Mod/ZazOvuLibrary/csg/CSGLine3D.h"

namespace tovimar::cad {

/// A point with two unit directions. Two connectors define the rigid motion that carries one onto
/// the other. The default one is that of a 2D area, which lies on the ground with its axis up.
struct CSGConnector {
  Vec3 point{};
  Vec3 axisvector = math::kAxisY;
  /// At right angles to the axis only after Normalize.
  Vec3 normalvector{0, 0, -1};

  CSGConnector() = default;
  CSGConnector(const Vec3& at, const Vec3& axis, const Vec3& normal)
      : point(at), axisvector(math::Unit(axis)), normalvector(math::Unit(normal)) {}

  void Normalize();
  void Transform(const Matrix4& matrix);

  /// Carries point to point, axis to axis (or with `mirror` to its opposite), and the normal to the
  /// other's normal turned by `normalrotation` degrees about the other's axis.
  Matrix4 GetTransformationTo(const CSGConnector& other, bool mirror = false,
                              double normalrotation = 0) const;
  CSGLine3D AxisLine() const { return {point, axisvector}; }
  /// The same connector, further along its axis.
  CSGConnector Extend(double distance = 1) const {
    return {AxisLine().OnePointOnLine(distance), axisvector, normalvector};
  }
};

}  // namespace tovimar::cad

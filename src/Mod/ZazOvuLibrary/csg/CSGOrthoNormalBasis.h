#pragma once

#include <optional>
#include <string_view>

#include "Mod/ZazOvuLibrary/csg/CSGLine2D.h"
#include "Mod/ZazOvuLibrary/csg/CSGLine3D.h"

namespace tovimar::cad {

/// A plane with two unit axes in it, which give its points 2D coordinates. u, v and the plane's
/// normal are right-handed.
struct CSGOrthoNormalBasis {
  Vec3 u = math::kAxisX;
  Vec3 v = math::kAxisY;
  Plane plane{math::kAxisZ, 0};

  CSGOrthoNormalBasis() = default;
  /// u is what of `rightvector` lies in the plane; without one it depends on the normal alone.
  explicit CSGOrthoNormalBasis(const Plane& ownPlane, std::optional<Vec3> rightvector = {});
  static CSGOrthoNormalBasis Z0Plane() { return {}; }
  /// The basis whose u and v are two different ones of "X", "Y", "Z", "-X", "-Y" and "-Z".
  /// Throws for any other pair.
  static CSGOrthoNormalBasis GetCartesian(std::string_view xaxisid, std::string_view yaxisid);

  /// On the same plane, but built without a right vector; copy a basis to keep its axes.
  CSGOrthoNormalBasis Clone() const { return CSGOrthoNormalBasis(plane); }
  /// The axes stay at right angles only under a matrix that keeps angles.
  void Transform(const Matrix4& matrix);

  Vec3 PlaneOrigin() const { return plane.Origin(); }
  /// Maps a point to its two coordinates and its signed distance from the plane.
  Matrix4 GetProjectionMatrix() const;
  Matrix4 GetInverseProjectionMatrix() const;

  Vec2 To2D(const Vec3& point) const { return {glm::dot(point, u), glm::dot(point, v)}; }
  Vec3 To3D(const Vec2& point) const { return PlaneOrigin() + u * point.x + v * point.y; }
  CSGLine2D Line3Dto2D(const CSGLine3D& line) const;
  CSGLine3D Line2Dto3D(const CSGLine2D& line) const;
};

}  // namespace tovimar::cad

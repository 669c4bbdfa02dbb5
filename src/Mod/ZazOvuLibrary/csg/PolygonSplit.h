#pragma once

#include "Mod/ZazOvuLibrary/csg/CSGPolygon.h"

namespace tovimar::cad {

/// Where something lies with respect to a plane. A polygon's side is the union of its vertices'.
enum Side : unsigned { kCoplanar = 0, kFront = 1, kBack = 2, kSpanning = kFront | kBack };

inline Side SideOf(double signedDistance) {
  return static_cast<Side>((signedDistance > kEpsilon ? kFront : kCoplanar) |
                           (signedDistance < -kEpsilon ? kBack : kCoplanar));
}

inline Side SideOf(const CSGPolygon& polygon, const Plane& plane) {
  unsigned sides = kCoplanar;
  for (const CSGVertex& vertex : polygon.vertices) sides |= SideOf(plane.SignedDistance(vertex.pos));
  return static_cast<Side>(sides);
}

struct Fragments {
  CSGPolygon front;
  CSGPolygon back;
};

/// Cuts a polygon that spans the plane. Both fragments keep its plane exactly, and its colour.
Fragments SplitPolygon(const CSGPolygon& polygon, const Plane& plane);

}  // namespace tovimar::cad

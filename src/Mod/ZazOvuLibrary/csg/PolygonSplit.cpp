/*
 * Cuts a convex polygon in two in one walk round its outline, which keeps the order of the corners
 * in both halves. Corners in the plane go to both, and so does the point where an edge crosses it,
 * so the halves share the very same cut.
 */
#include "Mod/ZazOvuLibrary/csg/PolygonSplit.h"

namespace tovimar::cad {

Fragments SplitPolygon(const CSGPolygon& polygon, const Plane& plane) {
  const std::vector<CSGVertex>& vertices = polygon.vertices;
  std::vector<CSGVertex> front;
  std::vector<CSGVertex> back;
  front.reserve(vertices.size() + 1);
  back.reserve(vertices.size() + 1);

  double distance = plane.SignedDistance(vertices.front().pos);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const CSGVertex& vertex = vertices[i];
    const CSGVertex& next = vertices[i + 1 < vertices.size() ? i + 1 : 0];
    const double nextDistance = plane.SignedDistance(next.pos);
    const Side side = SideOf(distance);
    if (side != kBack) front.push_back(vertex);
    if (side != kFront) back.push_back(vertex);
    if ((side | SideOf(nextDistance)) == kSpanning) {
      CSGVertex crossing = vertex;
      // Distances 3 and -1 give 3 / 4, three quarters of the way to `next`.
      crossing.Interpolate(next, distance / (distance - nextDistance));
      front.push_back(crossing);
      back.push_back(crossing);
    }
    distance = nextDistance;
  }
  // The plane is copied, not computed again from the new corners, so both halves compare equal to
  // the whole's.
  return {{std::move(front), polygon.plane, polygon.color},
          {std::move(back), polygon.plane, polygon.color}};
}

}  // namespace tovimar::cad

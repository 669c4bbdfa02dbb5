/*
 * Turns a side into an upright wall polygon and reads such a wall back. Both ways use the same
 * corner order, in which the two upper corners, taken around the loop, give the side's direction.
 */
#include "Mod/ZazOvuLibrary/cag/CAGSide.h"

#include "Mod/ZazOvuLibrary/utils/Failure.h"

namespace tovimar::cad {

std::optional<CAGSide> CAGSide::FromFakePolygon(const CSGPolygon& polygon) {
  constexpr std::string_view kTag = "CAGSide:_fromFakePolygon";
  const std::vector<CSGVertex>& corners = polygon.Vertices();
  if (corners.size() != 4) return Refuse(kTag, "polygon.vertices should be 4");

  std::size_t top[4]{};
  std::size_t topCount = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const double y = corners[i].pos.y;
    if (std::abs(y) - 1 > 0.001) return Refuse(kTag, "expects abs y values of 0.0001");
    if (y > 0) top[topCount++] = i;
  }
  if (topCount != 2) return Refuse(kTag, "not enough points found");
  if (top[1] - top[0] == 2) return Refuse(kTag, "unknown index ordering");

  const auto side = Between(math::Flatten(corners[top[0]].pos), math::Flatten(corners[top[1]].pos));
  // Upper corners 1 and 2 give the side as it stands. With 0 and 3, corner 3 comes first around
  // the loop, so the side has to be reversed.
  const bool wrapsAround = top[1] - top[0] == 3;
  return wrapsAround ? side.Flipped() : side;
}

CSGPolygon CAGSide::ToPolygon3D(double y0, double y1) const {
  return CSGPolygon::FromPoints({math::Lift(vertex0.pos, y0), math::Lift(vertex0.pos, y1),
                                 math::Lift(vertex1.pos, y1), math::Lift(vertex1.pos, y0)});
}

}  // namespace tovimar::cad

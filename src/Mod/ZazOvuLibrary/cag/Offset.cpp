/*
 * Grows or shrinks an area by adding or subtracting a shell around its outline. The shell is the
 * union of a rectangular band along each side and a wedge or circle at each joint where the bands
 * leave a gap. It reaches `radius` to both sides of the outline, so the same shell serves Expand
 * and Contract.
 */
#include "Mod/ZazOvuLibrary/cag/Offset.h"

#include <algorithm>

#include "Mod/ZazOvuLibrary/csg/Resolution.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "Mod/ZazOvuLibrary/utils/mathext.h"
#include "Mod/ZazOvuLibrary/utils/tableext.h"

namespace tovimar::cad {
namespace {

/// Counter-clockwise, in degrees; the full circle at first.
struct Sector {
  double from = 0;
  double to = 360;

  bool IsFull() const { return to > from + 359.999; }
};

std::optional<CAG> BandAlong(const CAGSide& side, double radius) {
  const Vec2 across = math::Perpendicular(math::Unit(side.Direction())) * radius;
  const Vec2& start = side.vertex0.pos;
  const Vec2& end = side.vertex1.pos;
  return CAG::FromPoints({end + across, end - across, start - across, start + across});
}

/// What the bands along the sides of a joint leave open.
Sector GapAt(const Joint& joint) {
  // A free end, or a meeting of three or more sides, gets a full circle.
  if (joint.neighbours.size() != 2) return {};
  const double first = math::Degrees(math::Angle(joint.neighbours[0] - joint.point));
  double second = math::Degrees(math::Angle(joint.neighbours[1] - joint.point));
  if (second < first) second += 360;
  if (second >= first + 360) second -= 360;
  // Each band covers 90 degrees to either side of its direction. Neighbours at 0 and 90 have the
  // wider sector 90 to 360, which shrinks to a gap from 180 to 270; at 0 and 180 nothing is left.
  const Sector wider = second < first + 180 ? Sector{second, first + 360} : Sector{first, second};
  return {wider.from + 90, wider.to - 90};
}

std::optional<CAG> CornerAt(const Joint& joint, double radius, int resolution) {
  const Sector gap = GapAt(joint);
  if (gap.to <= gap.from + kEpsilon) return std::nullopt;

  const double opening = gap.to - gap.from;
  const double steps = std::max(mathext::Round(resolution * opening / 360), 1.0);
  RequireFeasibleCount(steps);
  std::vector<Vec2> points;
  if (!gap.IsFull()) points.push_back(joint.point);
  // A full circle skips step 0, which would repeat the last point. A gap from 180 to 270 at
  // resolution 8 takes 2 steps, with points at 180, 225 and 270.
  for (int step = gap.IsFull() ? 1 : 0; step <= steps; ++step) {
    const double angle = step == steps ? gap.to : gap.from + step / steps * opening;
    points.push_back(joint.point + math::UnitAtAngle(math::Radians(angle)) * radius);
  }
  return CAG::FromPointsNoCheck(points);
}

}  // namespace

CAG ExpandedShell(const CAG& area, double radius, int resolution) {
  resolution = std::max(resolution, kLeastResolution);
  std::vector<CAGSide> sides = area.Sides();
  // BandAlong needs a side with a direction. The negated test drops a NaN length too.
  std::erase_if(sides, [](const CAGSide& side) { return !(side.Length() > kEpsilon); });

  std::vector<CAG> pieces;
  tableext::Copy(pieces, sides, [&](const CAGSide& side) { return BandAlong(side, radius); });
  tableext::Copy(pieces, FindJoints(sides),
                 [&](const Joint& joint) { return CornerAt(joint, radius, resolution); });
  return CAG().Union(pieces);
}

CAG Expand(const CAG& area, double radius, int resolution) {
  return area.Union(ExpandedShell(area, radius, resolution));
}

CAG Contract(const CAG& area, double radius, int resolution) {
  return area.Subtract(ExpandedShell(area, radius, resolution));
}

}  // namespace tovimar::cad

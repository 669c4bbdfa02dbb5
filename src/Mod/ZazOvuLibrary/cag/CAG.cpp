/*
 * Keeps a plane area as a list of directed sides and combines areas by raising the sides to walls,
 * running the 3D boolean on those and reading the walls back as sides. The direction of the sides
 * tells inside from outside, which Area() shows by its sign and Flipped() reverses. FromPoints()
 * tests its outline and sets the direction; the other factories do neither, and Check() can test
 * their result. FindJoints() matches side ends by their printed coordinates, which is how Check()
 * finds open outlines.
 */
#include "Mod/ZazOvuLibrary/cag/CAG.h"

#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "Mod/ZazOvuLibrary/utils/tableext.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace tovimar::cad {
namespace {

std::string TagOf(const Vec2& point) {
  // Adding zero turns -0 into 0.
  return fmt::format("{:.14g} {:.14g}", point.x + 0.0, point.y + 0.0);
}

void LogCrossingSide(const CAGSide& side) {
  log::Info("CAG:isSelfIntersecting", "({}) -> ({})", TagOf(side.vertex0.pos),
            TagOf(side.vertex1.pos));
}

}  // namespace

CAG CAG::FromSides(std::vector<CAGSide> sides) {
  CAG area;
  area.sides_ = std::move(sides);
  return area;
}

std::optional<CAG> CAG::FromPoints(const std::vector<Vec2>& points) {
  constexpr std::string_view kTag = "CAG.fromPoints";
  if (points.size() < 3) return Refuse(kTag, "CAG shape needs at least 3 points");
  const CAG area = FromPointsNoCheck(points);
  // Tested before the area, because the loops of a figure eight can cancel out and would then be
  // reported as degenerate.
  if (area.IsSelfIntersecting()) return Refuse(kTag, "Polygon is self intersecting!");
  const double size = area.Area();
  if (std::abs(size) < kEpsilon) return Refuse(kTag, "Degenerate polygon!");
  // The clockwise square (0,0), (0,1), (1,1), (1,0) has area -1 and is turned round to give 1.
  return size < 0 ? area.Flipped() : area;
}

CAG CAG::FromPointsNoCheck(const std::vector<Vec2>& points) {
  CAG area;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Points A, B, C give the sides CA, AB, BC. With no points the loop does not run, so back() is
    // not called on an empty list.
    area.sides_.push_back(CAGSide::Between(i == 0 ? points.back() : points[i - 1], points[i]));
  }
  return area;
}

CAG CAG::FromFakeCSG(const CSG& walls) {
  CAG area;
  tableext::Copy(area.sides_, walls.GetPolygons(), CAGSide::FromFakePolygon);
  return area;
}

bool CAG::LinesIntersect(const Vec2& p0start, const Vec2& p0end, const Vec2& p1start,
                         const Vec2& p1end) {
  const Vec2 d0 = p0end - p0start;
  const Vec2 d1 = p1end - p1start;
  // Segments that follow one another cross only when the second runs straight back. Opposite unit
  // vectors add up to zero, while a right-angled turn gives a length of about 1.41.
  if (p0end == p1start || p1end == p0start) {
    return glm::length(math::Unit(d1) + math::Unit(d0)) < kEpsilon;
  }
  // Parallel segments count as not crossing; their equations below would have a determinant near
  // zero.
  if (std::abs(math::Cross(d0, d1)) < 1e-9) return false;
  const Vec2 gap = p0start - p1start;
  // Solves p0start + t0 * d0 = p1start + t1 * d1. For (0,0) to (2,2) and (0,2) to (2,0) both are
  // 0.5, the middle of each segment.
  const Vec2 t = Solve2Linear(-d0.x, d1.x, -d0.y, d1.y, gap.x, gap.y);
  return t[0] > 1e-6 && t[0] < 0.999999 && t[1] > 1e-5 && t[1] < 0.999999;
}

CAG CAG::Fold(std::span<const CAG> others, CSG (*combine)(CSG, CSG)) const {
  // The heights must be the -1 and 1 that FromFakeCSG expects, or the walls are not read back.
  CSG walls = ToCSGWall(-1, 1);
  for (const CAG& other : others) walls = combine(std::move(walls), other.ToCSGWall(-1, 1));
  return FromFakeCSG(walls);
}

// The cad:: prefix is needed, since inside the class the bare name finds the member functions.
CAG CAG::Union(std::span<const CAG> others) const { return Fold(others, cad::Union); }
CAG CAG::Subtract(std::span<const CAG> others) const { return Fold(others, cad::Subtract); }
CAG CAG::Intersect(std::span<const CAG> others) const { return Fold(others, cad::Intersect); }

CAG CAG::Transform(const Matrix4& matrix) const {
  CAG moved = *this;
  for (CAGSide& side : moved.sides_) side.Transform(matrix);
  // A negative cross product of the x and z axes means mirroring, as when x is scaled by -1. The
  // sides then run the wrong way round and are flipped back.
  const bool mirrors = math::Cross(math::Flatten(matrix.Row(0)), math::Flatten(matrix.Row(2))) < 0;
  return mirrors ? moved.Flipped() : moved;
}

CAG CAG::Flipped() const {
  CAG flipped = *this;
  // Reverses both the list and each side, so a chain stays joined: AB, BC becomes CB, BA.
  tableext::Reverse(flipped.sides_, std::mem_fn(&CAGSide::Flipped));
  return flipped;
}

double CAG::Area() const {
  double doubled = 0;
  // A sum over sides needs no order among them, and clockwise holes subtract: a 2 by 2 square with
  // a 1 by 1 hole gives 3.
  for (const CAGSide& side : sides_) doubled += math::Cross(side.vertex0.pos, side.vertex1.pos);
  return doubled / 2;
}

CAG::Bounds CAG::GetBounds() const {
  if (sides_.empty()) return {};
  // Starts from a real point, as starting from zero would stretch the bounds of a distant area to
  // the origin.
  Bounds bounds{sides_.front().vertex0.pos, sides_.front().vertex0.pos};
  for (const CAGSide& side : sides_) {
    bounds.min = glm::min(bounds.min, glm::min(side.vertex0.pos, side.vertex1.pos));
    bounds.max = glm::max(bounds.max, glm::max(side.vertex0.pos, side.vertex1.pos));
  }
  return bounds;
}

bool CAG::IsSelfIntersecting(bool debug) const {
  for (std::size_t i = 0; i < sides_.size(); ++i) {
    // Starting at i + 2 passes over neighbours in the list, which share an end when the outline is
    // in order. The first and last side are still compared, and LinesIntersect handles their
    // common end.
    for (std::size_t j = i + 2; j < sides_.size(); ++j) {
      const CAGSide& a = sides_[i];
      const CAGSide& b = sides_[j];
      if (!LinesIntersect(a.vertex0.pos, a.vertex1.pos, b.vertex0.pos, b.vertex1.pos)) continue;
      if (debug) {
        LogCrossingSide(a);
        LogCrossingSide(b);
      }
      return true;
    }
  }
  return false;
}

bool CAG::Check() const {
  std::vector<std::string> errors;
  if (IsSelfIntersecting(true)) errors.emplace_back("Self intersects");
  for (const Joint& joint : FindJoints(sides_)) {
    const std::size_t count = joint.neighbours.size();
    // An outline passing through a point brings two ends, so an odd count means a gap. Two squares
    // touching at a corner give 4, which is allowed.
    if (count % 2 == 0) continue;
    errors.push_back(fmt::format("Uneven number of sides ({}) for point {}", count, joint.tag));
  }
  // The sign is kept, so an area that runs clockwise overall fails too.
  if (const double size = Area(); size < kEpsilon * kEpsilon) {
    errors.push_back(fmt::format("Area is {:.14g}", size));
  }
  if (!errors.empty()) log::Error("CAG:check", "{}", text::Join(errors, "\n"));
  return errors.empty();
}

CSG CAG::ToCSGWall(double y0, double y1) const {
  Polygons walls;
  walls.reserve(sides_.size());
  for (const CAGSide& side : sides_) walls.push_back(side.ToPolygon3D(y0, y1));
  return CSG::FromPolygons(std::move(walls));
}

std::vector<Joint> FindJoints(const std::vector<CAGSide>& sides) {
  std::vector<Joint> joints;
  StringMap<std::size_t> positions;
  const auto add = [&](const Vec2& point, const Vec2& neighbour) {
    // The size offered is the index that a new joint is about to take; for a known tag the stored
    // index stays.
    const auto [entry, isNew] = positions.try_emplace(TagOf(point), joints.size());
    if (isNew) joints.push_back({entry->first, point});
    joints[entry->second].neighbours.push_back(neighbour);
  };
  for (const CAGSide& side : sides) {
    add(side.vertex0.pos, side.vertex1.pos);
    add(side.vertex1.pos, side.vertex0.pos);
  }
  return joints;
}

}  // namespace tovimar::cad

/*
 * Builds solids by placing copies of an area at a row of connectors, the rings, and joining
 * neighbouring copies with triangles. Extrude and RotateExtrude each work out their rings and hand
 * them to Sweep, which adds caps unless the ends are joined; ToCSG needs no rings, as it puts caps
 * on straight walls. A sweep with a negative height or angle is inverted at the end, so that its
 * faces still look outwards.
 */
#include "Mod/ZazOvuLibrary/cag/Extrusion.h"

#include <algorithm>

#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "Mod/ZazOvuLibrary/utils/tableext.h"

namespace tovimar::cad {
namespace {

constexpr Vec3 kBackwards{0, 0, -1};

Matrix4 PlacementAt(const CSGConnector& target) {
  return CSGConnector().GetTransformationTo(target);
}

Vec3 BackwardsTurnedBy(double degrees) {
  return Matrix4::RotationY(math::Radians(degrees)).TransformDirection(kBackwards);
}

std::pair<Vec3, Vec3> ToVector3DPair(const CAGSide& side, const Matrix4& placement) {
  return {placement.TransformPoint(math::Lift(side.vertex0.pos)),
          placement.TransformPoint(math::Lift(side.vertex1.pos))};
}

/// Where a profile touches the axis of a revolution, corners coincide. Such a triangle's plane is
/// rounding noise, and a later boolean would cut along it.
void AddTriangle(Polygons& polygons, const Vec3& a, const Vec3& b, const Vec3& c) {
  constexpr double kNoise = 1e-10;
  if (math::Near(a, b, kNoise) || math::Near(b, c, kNoise) || math::Near(c, a, kNoise)) return;
  polygons.push_back(CSGPolygon::FromPoints({a, b, c}));
}

/// A sweep against the axes comes out inside out.
CSG Outwards(CSG swept, double direction) {
  if (direction < 0) return Inverse(std::move(swept));
  return swept;
}

Polygons Caps(const CAG& area, const CSGConnector& first, const CSGConnector& last) {
  return tableext::Concat(ToPlanePolygons(area, first, true), ToPlanePolygons(area, last));
}

/// The rings of `steps` equal steps; `ringAt` is given the number of the step.
template <typename RingAt>
std::vector<CSGConnector> Rings(int steps, RingAt ringAt) {
  // Checked before the list grows, since the count comes from the caller's options. The list ends
  // up one longer than `steps`, because both ends are rings.
  RequireFeasibleCount(steps);
  std::vector<CSGConnector> rings;
  for (int step = 0; step <= steps; ++step) rings.push_back(ringAt(static_cast<double>(step)));
  return rings;
}

}  // namespace

Polygons ToPlanePolygons(const CAG& area, const CSGConnector& toConnector, bool flipped) {
  const CAG::Bounds bounds = area.GetBounds();
  // The margin of 1 keeps the sheet's edges clear of the outline, so that the area's walls alone
  // shape the cut.
  const Vec2 low = bounds.min - 1.0;
  const Vec2 high = bounds.max + 1.0;
  const CSG sheet = CSG::FromPolygons({CSGPolygon::FromPoints(
      {{low.x, 0, low.y}, {low.x, 0, high.y}, {high.x, 0, high.y}, {high.x, 0, low.y}})});

  Polygons pieces = Intersect(sheet, area.ToCSGWall(-1, 1)).GetPolygons();
  // The intersection can also hold parts of the walls, whose normals are level. Only pieces of the
  // sheet, which face straight up or down, are kept.
  std::erase_if(
      pieces, [](const CSGPolygon& piece) { return std::abs(piece.GetPlane().normal.y) <= 0.99; });
  const Matrix4 placement = PlacementAt(toConnector);
  for (CSGPolygon& piece : pieces) {
    if (flipped) piece.Flip();
    piece.Transform(placement);
  }
  return pieces;
}

std::optional<Polygons> ToWallPolygons(const CAG& area, const CSGConnector& toConnector1,
                                       const CAG& target, const CSGConnector& toConnector2) {
  if (target.GetSideCount() != area.GetSideCount()) {
    return Refuse("CAG:_toWallPolygons", "target cag needs same sides count as start cag");
  }
  const Matrix4 bottom = PlacementAt(toConnector1);
  const Matrix4 top = PlacementAt(toConnector2);
  Polygons walls;
  for (std::size_t i = 0; i < area.GetSideCount(); ++i) {
    const auto [bottom0, bottom1] = ToVector3DPair(area.Sides()[i], bottom);
    const auto [top0, top1] = ToVector3DPair(target.Sides()[i], top);
    // A corner on the axis of a revolution stays put, so top0 equals bottom0: the first triangle
    // is dropped and the second still closes the gap. A side lying on the axis loses both.
    AddTriangle(walls, top0, top1, bottom0);
    AddTriangle(walls, bottom0, top1, bottom1);
  }
  return walls;
}

CSG Sweep(const CAG& area, std::span<const CSGConnector> rings, Ends ends) {
  RequireFeasibleCount(2.0 * static_cast<double>(area.GetSideCount() * rings.size()));
  // Needs at least one ring. Joined leaves out the caps, so the last ring must then coincide with
  // the first, or the solid stays open.
  Polygons polygons = ends == Ends::Capped ? Caps(area, rings.front(), rings.back()) : Polygons();
  for (std::size_t i = 1; i < rings.size(); ++i) {
    tableext::Copy(polygons, ToWallPolygons(area, rings[i - 1], area, rings[i]).value());
  }
  return CSG::FromPolygons(std::move(polygons));
}

CSG ToCSG(const CAG& area, double height) {
  const CSGConnector ground;
  Polygons polygons = tableext::Concat(Caps(area, ground, ground.Extend(height)),
                                       area.ToCSGWall(0, height).GetPolygons());
  return Outwards(CSG::FromPolygons(std::move(polygons)), height);
}

std::optional<CSG> Extrude(const CAG& area, const ExtrudeOptions& options) {
  if (area.Sides().empty()) return CSG();
  if (options.offset.y == 0) return Refuse("CAG:extrude", "offset cannot be orthogonal to Y axis");

  // Without a twist one straight step is enough. A twist of 90 in 3 steps puts rings at 0, 30, 60
  // and 90 degrees, each with its share of the offset.
  const int steps = options.twistangle == 0 ? 1 : std::max(options.twiststeps, 1);
  const auto rings = Rings(steps, [&](double step) {
    const double share = step / steps;
    return CSGConnector(options.offset * share, math::kAxisY,
                        BackwardsTurnedBy(options.twistangle * share));
  });
  return Outwards(Sweep(area, rings, Ends::Capped), options.offset.y);
}

CSG RotateExtrude(const CAG& area, const RotateExtrudeOptions& options) {
  // 450 becomes 90 and -450 becomes -90, while exactly 360 is kept and closes on itself. 720
  // leaves 0, which gives an empty solid.
  const double angle =
      std::abs(options.angle) > 360 ? std::fmod(options.angle, 360) : options.angle;
  if (angle == 0) return {};

  const int steps = std::max(options.resolution, 1);
  const auto rings = Rings(steps, [&](double step) {
    return CSGConnector({}, BackwardsTurnedBy(-angle * (step / steps)), math::kAxisY);
  });
  return Outwards(Sweep(area, rings, std::abs(angle) < 360 ? Ends::Capped : Ends::Joined), angle);
}

std::optional<CSG> ExtrudeInOrthonormalBasis(const CAG& area, const CSGOrthoNormalBasis& basis,
                                             double depth) {
  std::optional<CSG> solid = Extrude(area, {.offset = {0, depth, 0}});
  // Extrude raises the area along Y. Swapping Y and Z turns (2, 5, 3) into (2, 3, 5), so the area
  // lies in X and Y and the depth runs along Z before the basis places it; the left factor applies
  // first.
  const Matrix4 heightAlongZ = Matrix4::FromRows(math::kAxisX, math::kAxisZ, math::kAxisY);
  if (solid) solid->Transform(heightAlongZ * basis.GetInverseProjectionMatrix());
  return solid;
}

std::optional<CSG> ExtrudeInPlane(const CAG& area, std::string_view axis1, std::string_view axis2,
                                  double depth) {
  return ExtrudeInOrthonormalBasis(area, CSGOrthoNormalBasis::GetCartesian(axis1, axis2), depth);
}

}  // namespace tovimar::cad

/*
 * Builds circles, ellipses and rectangles as areas. Circle() makes its sides directly and has a
 * result for each feasible count, while the others can come back empty. RoundedRectangle() goes
 * through Rectangle() and then grows the result by the rounding.
 */
#include "Mod/ZazOvuLibrary/cag/CAGFactory.h"

#include <algorithm>

#include "Mod/ZazOvuLibrary/cag/Offset.h"
#include "Mod/ZazOvuLibrary/csg/CSGPath2D.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"

namespace tovimar::cad::CAGFactory {

CAG Circle(const CircleOptions& options) {
  // Comes first, as the count is then used as a divisor and as a size to reserve.
  RequireFeasibleCount(options.resolution);
  const auto pointAt = [&](int i) {
    const double angle = 2 * math::kPi * i / options.resolution;
    return options.center + math::UnitAtAngle(angle) * options.radius;
  };
  std::vector<CAGSide> sides;
  sides.reserve(options.resolution);
  for (int i = 0; i < options.resolution; ++i) {
    sides.push_back(CAGSide::Between(pointAt(i), pointAt(i + 1)));
  }
  return CAG::FromSides(std::move(sides));
}

std::optional<CAG> Ellipse(const EllipseOptions& options) {
  // Without the absolute value a negative radius would swap top and bottom.
  const Vec2 radius = glm::abs(options.radius);
  const Vec2 top = options.center + Vec2{0, radius.y};
  const Vec2 bottom = options.center - Vec2{0, radius.y};
  const EllipticalArcOptions half{.xradius = radius.x,
                                  .yradius = radius.y,
                                  .clockwise = true,
                                  .resolution = options.resolution};
  // Two half arcs are needed because an arc's ends must differ to define it.
  const CSGPath2D rightHalf = CSGPath2D({top}).AppendArc(bottom, half).value();
  return rightHalf.AppendArc(top, half).value().Close().InnerToCAG();
}

std::optional<CAG> Rectangle(const Extent<Vec2>& extent) {
  if (extent.HasConflict()) return Refuse("CAGFactory.rectangle", kExtentConflict);
  const Vec2 low = extent.Center() - glm::abs(extent.HalfSizes());
  const Vec2 high = extent.Center() + glm::abs(extent.HalfSizes());
  // These points run clockwise; FromPoints turns them round, and refuses a rectangle without width
  // or height.
  return CAG::FromPoints({high, {high.x, low.y}, low, {low.x, high.y}});
}

std::optional<CAG> RoundedRectangle(const RoundedRectangleOptions& options) {
  if (options.extent.HasConflict()) return Refuse("CAGFactory.roundedRectangle", kExtentConflict);
  const Vec2 half = glm::abs(options.extent.HalfSizes());
  // The 0.1 keeps the inner rectangle from vanishing. Half sizes 5 and 2 with a radius of 3 give a
  // rounding of 1.9 and inner half sizes 3.1 and 0.1, which Expand brings back to 5 and 2.
  const double rounding =
      std::max(0.0, std::min(options.roundradius, std::min(half.x, half.y) - 0.1));
  std::optional<CAG> inner =
      Rectangle({.center = options.extent.Center(), .radius = half - rounding});
  if (!inner || rounding == 0) return inner;
  return Expand(*inner, rounding, options.resolution);
}

}  // namespace tovimar::cad::CAGFactory

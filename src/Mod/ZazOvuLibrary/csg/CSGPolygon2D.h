#pragma once

#include "Mod/ZazOvuLibrary/cag/CAG.h"

namespace tovimar::cad {

/// The counter-clockwise sides of a polygon; none when CAG::FromPoints refuses its points.
struct CSGPolygon2D {
  std::vector<CAGSide> sides;

  explicit CSGPolygon2D(const std::vector<Vec2>& points)
      : sides(CAG::FromPoints(points).value_or(CAG()).Sides()) {}
};

}  // namespace tovimar::cad

#pragma once

#include <optional>
#include <vector>

#include "Mod/ZazOvuLibrary/csg/Resolution.h"
#include "Mod/ZazOvuLibrary/utils/Types.h"

// Plane curves as points. Angles are degrees, from (1, 0) towards (0, 1).

namespace tovimar::cad {

struct ArcOptions {
  Vec2 center{};
  double radius = 1;
  double startangle = 0;
  double endangle = 360;
  int resolution = kDefaultResolution2D;
  /// Adds a short segment at each end that follows the circle's tangent.
  bool maketangent = false;
};

/// Whole turns beyond the first are left out.
std::vector<Vec2> SampleArc(const ArcOptions& options);

/// Chooses one of the four arcs between two points, as the arc command of SVG does.
struct EllipticalArcOptions {
  /// Either this or the next two. Radii that are too small grow; 0 gives a straight line.
  std::optional<double> radius;
  std::optional<double> xradius;
  std::optional<double> yradius;
  double xaxisrotation = 0;
  bool clockwise = false;
  bool large = false;
  int resolution = kDefaultResolution2D;
};

/// Without `start` itself. The end and the radii count to five decimals.
std::vector<Vec2> SampleEllipticalArc(const Vec2& start, const Vec2& end,
                                      const EllipticalArcOptions& options);

/// From the first of at least two control points to the last, turning from one segment to the next
/// by no more than a full turn divided by `resolution`.
std::vector<Vec2> SampleBezier(const std::vector<Vec2>& controls, int resolution);

}  // namespace tovimar::cad

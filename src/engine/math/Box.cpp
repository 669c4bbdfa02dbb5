/*
 * Intersects rays with boxes by narrowing a range of distances axis by axis, and bounds
 * transformed boxes by their corners.
 */
#include "engine/math/Box.h"

#include <algorithm>

namespace tovimar::math {

std::optional<double> Box::Hit(const Ray& ray) const {
  if (IsEmpty()) return std::nullopt;
  // Starting at 0 rules out boxes behind the origin.
  double enter = 0;
  double leave = std::numeric_limits<double>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    const double toMin = min[axis] - ray.origin[axis];
    const double toMax = max[axis] - ray.origin[axis];
    const double step = ray.direction[axis];
    // Division would fail here; a parallel ray hits only if it starts between the faces.
    if (step == 0) {
      if (toMin > 0 || toMax < 0) return std::nullopt;
      continue;
    }
    // Measured in lengths of the direction: a face 1 away with step 2 gives 0.5.
    enter = std::max(enter, (step > 0 ? toMin : toMax) / step);
    leave = std::min(leave, (step > 0 ? toMax : toMin) / step);
  }
  return enter <= leave ? std::optional(enter) : std::nullopt;
}

Box Box::Transformed(const Matrix4& matrix) const {
  Box result;
  if (IsEmpty()) return result;
  for (int corner = 0; corner < 8; ++corner) result.Extend(matrix.TransformPoint(Corner(corner)));
  return result;
}

}  // namespace tovimar::math

/*
 * Converts points to cells, and sides to unit steps and face corners, by numbering axes so that
 * one routine serves all directions.
 */
#include "engine/scene/Space.h"

#include <cmath>
#include <utility>

namespace tovimar::scene {
namespace {

// Limits far coordinates, whose conversion to int could be undefined. Rounds down, so -0.5 lies in
// cell -1, not 0.
int Floor(double coordinate) {
  constexpr int kFar = 1 << 24;
  if (std::abs(coordinate) < kFar) return static_cast<int>(std::floor(coordinate));
  return coordinate > 0 ? kFar : -kFar;
}

}  // namespace

Cell Cell::Containing(const Vec3& point) {
  return {Floor(point.x), Floor(point.y), Floor(point.z)};
}

Side SideFacing(int axis, bool positive) {
  constexpr std::array kNegative = {Side::MinusX, Side::Bottom, Side::MinusZ};
  // Relies on each positive side directly following its negative one in the enumeration.
  return static_cast<Side>(static_cast<int>(kNegative[axis]) + (positive ? 1 : 0));
}

Cell StepTo(Side side) {
  Cell step;
  step[AxisOf(side)] = IsPositive(side) ? 1 : -1;
  return step;
}

std::array<Vec3, 4> FaceOf(const Box& box, Side side) {
  const int axis = AxisOf(side);
  const int u = (axis + 1) % 3;
  const int v = (axis + 2) % 3;
  Vec3 first = box.min;
  if (IsPositive(side)) first[axis] = box.max[axis];

  std::array corners = {first, first, first, first};
  corners[1][u] = corners[2][u] = box.max[u];
  corners[2][v] = corners[3][v] = box.max[v];
  // Seen from the positive side, u then v runs anticlockwise; the opposite face needs the reverse
  // order.
  if (!IsPositive(side)) std::swap(corners[1], corners[3]);
  return corners;
}

}  // namespace tovimar::scene

/*
 * Finds the first voxel that a ray enters. Pick walks the grid from cell to cell along the ray,
 * and IntersectCell tests the shape in each cell against its box from BoundsOf. Distances are
 * multiples of the ray's direction, so they compare with reach only when that has length 1.
 */
#include "engine/scene/Voxels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovimar::scene {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

std::optional<Hit> IntersectCell(const VoxelSource& source, const Ray& ray, Cell cell) {
  const Chunk* chunk = source.FindChunk(ChunkOf(cell));
  const Voxel voxel = chunk ? (*chunk)[IndexInChunk(cell)] : 0;
  if (voxel == 0) return std::nullopt;
  const Shape shape = source.LookOf(voxel).shape;
  if (shape == Shape::None) return std::nullopt;
  return Intersect(ray, Moved(BoundsOf(shape), cell.Corner()));
}

}  // namespace

Box BoundsOf(Shape shape) {
  switch (shape) {
    case Shape::Plate:
      return {{0.06, 0, 0.06}, {0.94, 0.1, 0.94}};
    case Shape::Post:
      return {{0.38, 0, 0.38}, {0.62, 0.9, 0.62}};
    case Shape::Knob:
      return {{0.28, 0, 0.28}, {0.72, 0.35, 0.72}};
    case Shape::None:
    case Shape::Cube:
      break;
  }
  return BoxOf({});
}

std::optional<Hit> Intersect(const Ray& ray, const Box& box) {
  Hit entry{.distance = -kNever};
  double exit = kNever;
  for (int axis = 0; axis < 3; ++axis) {
    const double origin = ray.origin[axis];
    const double direction = ray.direction[axis];
    if (direction == 0) {
      // A ray parallel to these two sides either misses or is not limited by them; skipping the
      // axis also avoids dividing by zero.
      if (origin < box.min[axis] || origin > box.max[axis]) return std::nullopt;
      continue;
    }
    const double toMin = (box.min[axis] - origin) / direction;
    const double toMax = (box.max[axis] - origin) / direction;
    if (const double near = std::min(toMin, toMax); near > entry.distance) {
      // The ray is inside the box once it has passed the last of its near sides. From x = 5 with
      // direction -1, the box 0 to 1 gives 5 and 4, so it enters at 4 through PlusX.
      entry = {near, SideFacing(axis, direction < 0)};
    }
    exit = std::min(exit, std::max(toMin, toMax));
  }
  // A negative entry means that the box is behind or around the origin, so Pick passes over a cube
  // that it starts in.
  if (entry.distance < 0 || entry.distance > exit) return std::nullopt;
  return entry;
}

std::optional<VoxelHit> Pick(const VoxelSource& source, const Ray& ray, double reach) {
  Cell cell = Cell::Containing(ray.origin);
  const auto distanceToLeave = [&](int axis) {
    const double direction = ray.direction[axis];
    if (direction == 0) return kNever;
    // In cell 2, from 2.25 with direction 0.5, the wall at 3 is (3 - 2.25) / 0.5 = 1.5 away.
    return (cell[axis] + (direction > 0 ? 1 : 0) - ray.origin[axis]) / direction;
  };

  // A ray crosses at most three walls for each unit that it travels.
  for (int steps = 3 * static_cast<int>(reach + 2); steps > 0; --steps) {
    if (const auto hit = IntersectCell(source, ray, cell)) {
      if (hit->distance > reach) break;
      return VoxelHit{*hit, cell};
    }
    const std::array distances = {distanceToLeave(0), distanceToLeave(1), distanceToLeave(2)};
    const auto nearest = std::ranges::min_element(distances);
    // Written as a negation so that a nearest distance that is not a number also ends the walk.
    if (!(*nearest <= reach)) break;
    const int axis = static_cast<int>(nearest - distances.begin());
    cell[axis] += ray.direction[axis] > 0 ? 1 : -1;
  }
  return std::nullopt;
}

}  // namespace tovimar::scene

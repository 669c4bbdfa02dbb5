/*
 * Stores a vector as a list of x, y and z, and reads back only lists whose first three items give
 * numbers; items after them are ignored.
 */
#pragma once

#include <optional>

#include "engine/core/Value.h"
#include "engine/math/Vector.h"

namespace tovimar::voxelizer {

inline Value WriteVector(const math::Vec3& vector) { return List{vector.x, vector.y, vector.z}; }

inline std::optional<math::Vec3> ReadVector(const Value& list) {
  const auto x = list.At(0).AsNumber();
  const auto y = list.At(1).AsNumber();
  const auto z = list.At(2).AsNumber();
  if (!x || !y || !z) return std::nullopt;
  return math::Vec3(*x, *y, *z);
}

}  // namespace tovimar::voxelizer

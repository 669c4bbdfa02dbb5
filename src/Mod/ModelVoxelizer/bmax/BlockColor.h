#pragma once

#include <algorithm>

#include "engine/math/Vector.h"

// Between red, green and blue from 0 to 1, and a colour block's 0xRGB.

namespace tovimar::voxelizer {

inline int ToBlockColor(const math::Vec3& color) {
  const auto nibble = [](double part) {
    return part > 0 ? static_cast<int>(std::min(part, 1.0) * 255) >> 4 : 0;
  };
  return nibble(color.r) << 8 | nibble(color.g) << 4 | nibble(color.b);
}

inline math::Vec3 FromBlockColor(int color) {
  return math::Vec3(color >> 8 & 0xf, color >> 4 & 0xf, color & 0xf) / 15.0;
}

}  // namespace tovimar::voxelizer

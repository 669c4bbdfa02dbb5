#pragma once

#include <cstdint>

namespace tovimar::ruz {

/// The largest block x and z of a world.
inline constexpr std::int64_t kWorldMaxSize = 30000;
/// Coordinates and sizes from a client are clamped to this, so that no sum or index overflows.
inline constexpr std::int64_t kFarthest = 1'000'000'000;

/// Rounds down, also below zero. The divisor is positive.
constexpr std::int64_t FloorDiv(std::int64_t dividend, std::int64_t divisor) {
  return dividend / divisor - (dividend % divisor < 0 ? 1 : 0);
}

/// A block position as a client states it, which may lie outside the world.
struct GridPos {
  std::int64_t x = 0, y = 0, z = 0;

  constexpr std::int64_t Index() const { return (y * kWorldMaxSize + x) * kWorldMaxSize + z; }
  /// Which cube of that side holds it.
  constexpr GridPos Cube(std::int64_t side) const {
    return {FloorDiv(x, side), FloorDiv(y, side), FloorDiv(z, side)};
  }
  bool operator==(const GridPos&) const = default;
};

}  // namespace tovimar::ruz

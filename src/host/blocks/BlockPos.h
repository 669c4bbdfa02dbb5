#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/scene/Space.h"

/// Places in the block world. One block is one unit of an entity's position.
namespace tovimar::host {

using BlockPos = scene::Cell;
using BlockPosHash = scene::CellHash;
using scene::Side;

inline constexpr double kBlockSize = 1;
/// The block engine's regions: blocks along x and z, and their width in world units.
inline constexpr int kRegionSize = 512;
inline constexpr double kRegionWidth = kRegionSize * kBlockSize;
/// Where block row 0 begins on the world's y axis.
inline constexpr double kOffsetY = 0;
/// x and z are below the width, y is below the height, and none is negative.
inline constexpr int kWorldWidth = 30000;
inline constexpr int kWorldHeight = 256;

constexpr bool IsInWorld(BlockPos pos) {
  return pos.x >= 0 && pos.x < kWorldWidth && pos.z >= 0 && pos.z < kWorldWidth && pos.y >= 0 &&
         pos.y < kWorldHeight;
}

/// The one number by which peers name a position.
constexpr std::int64_t GetSparseIndex(BlockPos pos) {
  return (std::int64_t{pos.y} * kWorldWidth + pos.x) * kWorldWidth + pos.z;
}

/// Any number gives a position; one that is no index gives a position outside the world.
constexpr BlockPos FromSparseIndex(std::int64_t index) {
  constexpr std::int64_t kLayer = std::int64_t{kWorldWidth} * kWorldWidth;
  if (index < 0 || index >= kLayer * kWorldHeight) return {-1, -1, -1};
  return {static_cast<int>(index % kLayer / kWorldWidth), static_cast<int>(index / kLayer),
          static_cast<int>(index % kWorldWidth)};
}

/// The blocks from one corner to the other, both included.
struct BlockBox {
  /// The most that is selected or filled at once.
  static constexpr std::int64_t kMaxVolume = 1 << 22;

  BlockPos low;
  BlockPos high;

  /// Absent when it is too large or reaches out of the world.
  static std::optional<BlockBox> Between(BlockPos a, BlockPos b) {
    if (!IsInWorld(a) || !IsInWorld(b)) return std::nullopt;
    BlockBox box;
    std::int64_t volume = 1;
    for (int axis = 0; axis < 3; ++axis) {
      box.low[axis] = std::min(a[axis], b[axis]);
      box.high[axis] = std::max(a[axis], b[axis]);
      volume *= box.high[axis] - box.low[axis] + 1;
    }
    return volume <= kMaxVolume ? std::optional(box) : std::nullopt;
  }
};

inline BlockPos GetBlockIndexBySide(BlockPos pos, Side side) { return pos + scene::StepTo(side); }

inline math::Vec3 CenterOf(BlockPos pos) { return pos.Corner() + kBlockSize / 2; }
/// Where an entity that stands in this block is.
inline math::Vec3 BottomOf(BlockPos pos) { return CenterOf(pos) - math::kAxisY * (kBlockSize / 2); }

}  // namespace tovimar::host

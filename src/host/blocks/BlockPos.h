#pragma once

#include <cstdint>

#include "engine/scene/Space.h"

/// Places in the block world. One block is one unit of an entity's position.
namespace tovimar::host {

using BlockPos = scene::Cell;
using BlockPosHash = scene::CellHash;
using scene::Side;

inline constexpr double kBlockSize = 1;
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

inline BlockPos GetBlockIndexBySide(BlockPos pos, Side side) { return pos + scene::StepTo(side); }

inline math::Vec3 CenterOf(BlockPos pos) { return pos.Corner() + kBlockSize / 2; }
/// Where an entity that stands in this block is.
inline math::Vec3 BottomOf(BlockPos pos) { return CenterOf(pos) - math::kAxisY * (kBlockSize / 2); }

}  // namespace tovimar::host

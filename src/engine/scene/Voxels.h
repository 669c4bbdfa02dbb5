#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/scene/Space.h"

namespace tovimar::scene {

inline constexpr int kChunkShift = 4;
inline constexpr int kChunkSize = 1 << kChunkShift;

/// What a cell holds, in its owner's terms; 0 is nothing.
using Voxel = std::uint32_t;
/// A cube of cells, ordered by IndexInChunk.
using Chunk = std::array<Voxel, kChunkSize * kChunkSize * kChunkSize>;

constexpr Cell ChunkOf(Cell cell) {
  return {cell.x >> kChunkShift, cell.y >> kChunkShift, cell.z >> kChunkShift};
}

constexpr Cell FirstCellOf(Cell chunk) {
  return {chunk.x * kChunkSize, chunk.y * kChunkSize, chunk.z * kChunkSize};
}

constexpr int IndexInChunk(Cell cell) {
  constexpr int kMask = kChunkSize - 1;
  return ((cell.y & kMask) * kChunkSize + (cell.z & kMask)) * kChunkSize + (cell.x & kMask);
}

enum class Shape : std::uint8_t { None, Cube, Plate, Post, Knob };

/// The part of the cell (0, 0, 0) that a shape fills.
Box BoundsOf(Shape shape);

struct VoxelLook {
  Rgb colour = 0;
  Shape shape = Shape::None;
  /// Varies the brightness from cell to cell, as soil and stone do.
  bool grainy = false;
};

/// A grid of voxels to draw or to pick from.
class VoxelSource {
 public:
  virtual ~VoxelSource() = default;

  /// Null for a chunk that holds nothing.
  virtual const Chunk* FindChunk(Cell chunk) const = 0;
  virtual VoxelLook LookOf(Voxel voxel) const = 0;
};

struct Hit {
  double distance = 0;
  Side side = Side::Top;
};

struct VoxelHit : Hit {
  Cell cell;
};

/// Where a ray enters a box; absent when it misses or starts inside.
std::optional<Hit> Intersect(const Ray& ray, const Box& box);
/// The first voxel that a ray enters within `reach`; its direction must be of length 1.
std::optional<VoxelHit> Pick(const VoxelSource& source, const Ray& ray, double reach);

}  // namespace tovimar::scene

#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/scene/Mesh.h"
#include "engine/scene/Voxels.h"

namespace tovimar::scene {

/// One side of a cube that no other cube covers.
struct VoxelFace {
  /// The cube's cell within its chunk.
  std::array<std::uint8_t, 3> cell;
  /// Two bits a corner, from 0 (in a nook) to 3 (in the open), in the order (0, 0), (1, 0),
  /// (0, 1), (1, 1) along the two axes that follow the side's own.
  std::uint8_t openness;
  Rgb colour;
};

struct ChunkSurface {
  /// By Side, so that those which face away are skipped together.
  std::array<std::vector<VoxelFace>, kSides.size()> faces;
  /// The voxels that are not cubes, relative to the chunk's first cell.
  Mesh details;

  bool IsEmpty() const;
};

/// The visible faces of a source, worked out chunk by chunk when first drawn and then kept. The
/// source must outlive it, and its owner reports each change.
class VoxelSurface {
 public:
  explicit VoxelSurface(const VoxelSource& source) : source_(source) {}

  void Invalidate(Cell cell);

  /// Null for a chunk with nothing to see; valid until the next Invalidate or KeepOnly.
  const ChunkSurface* Find(Cell chunk);
  /// Forgets the chunks that are more than `radius` chunks from `centre` along any axis.
  void KeepOnly(Cell centre, int radius);

 private:
  const VoxelSource& source_;
  std::unordered_map<Cell, ChunkSurface, CellHash> chunks_;
};

}  // namespace tovimar::scene

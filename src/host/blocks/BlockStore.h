#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/Voxels.h"
#include "host/blocks/BlockPos.h"

namespace tovimar::host {

/// Id and data are 16 bits each; id 0 is empty.
struct Block {
  int id = 0;
  int data = 0;

  static constexpr int kLimit = 1 << 16;

  static Block Unpack(scene::Voxel voxel) {
    return {static_cast<int>(voxel % kLimit), static_cast<int>(voxel / kLimit)};
  }
  scene::Voxel Pack() const { return id == 0 ? 0 : static_cast<scene::Voxel>(data) * kLimit + id; }
  bool IsValid() const { return id >= 0 && id < kLimit && data >= 0 && data < kLimit; }

  bool operator==(const Block&) const = default;
};

/// What a world holds wherever nobody has built.
enum class Terrain { Flat, Empty };

/// The terrain of a world tag's `world_generator`.
Terrain TerrainOf(std::string_view generator);

/// The first free height above flat terrain.
inline constexpr int kGroundLevel = 5;

/// The blocks of a world. Only the chunks that were written to take memory.
class BlockStore {
 public:
  /// Half a gigabyte; it bounds what a world file or a peer can make us hold.
  static constexpr std::size_t kMaxChunks = 32768;

  using Chunks = std::unordered_map<scene::Cell, std::unique_ptr<scene::Chunk>, scene::CellHash>;

  explicit BlockStore(Terrain terrain = Terrain::Empty);

  Block Get(BlockPos pos) const;
  /// False outside the world, and when the store is full.
  bool Set(BlockPos pos, Block block);

  /// Null where there is nothing.
  const scene::Chunk* FindChunk(scene::Cell chunk) const;
  /// Null outside the world, and when the store is full.
  scene::Chunk* EditChunk(scene::Cell chunk);
  const Chunks& EditedChunks() const { return chunks_; }
  bool EqualsTerrain(scene::Cell chunk) const;

 private:
  const scene::Chunk* TerrainChunk(scene::Cell chunk) const;

  std::unique_ptr<scene::Chunk> ground_;
  Chunks chunks_;
};

}  // namespace tovimar::host

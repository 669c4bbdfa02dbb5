/*
 * Holds the blocks of a world in chunks and stores only those opened for writing, while the
 * untouched chunks of a flat world's bottom row share a single one. Reads look in the edited
 * chunks, then in the terrain, and otherwise find nothing. A first write copies the terrain into a
 * chunk of its own.
 */
#include "host/blocks/BlockStore.h"

#include <algorithm>

#include "host/blocks/BlockTypes.h"

namespace tovimar::host {

// The world consists of whole chunks, so testing a chunk's first cell with IsInWorld decides for
// all its cells.
static_assert(kWorldWidth % scene::kChunkSize == 0 && kWorldHeight % scene::kChunkSize == 0);

Terrain TerrainOf(std::string_view generator) {
  // A generator name that is not known gives flat terrain.
  return generator == "empty" ? Terrain::Empty : Terrain::Flat;
}

BlockStore::BlockStore(Terrain terrain) {
  if (terrain == Terrain::Empty) return;
  ground_ = std::make_unique<scene::Chunk>();
  constexpr int kLayer = scene::kChunkSize * scene::kChunkSize;
  constexpr std::array<int, kGroundLevel> kLayers = {
      block_id::kStone, block_id::kStone, block_id::kDirt, block_id::kDirt, block_id::kGrass};
  for (int y = 0; y < kGroundLevel; ++y) {
    // The cells of one height lie together in a chunk, so each fill covers a full layer: stone at
    // 0 and 1, dirt at 2 and 3, grass at 4.
    std::fill_n(ground_->begin() + y * kLayer, kLayer, Block{kLayers[y]}.Pack());
  }
}

Block BlockStore::Get(BlockPos pos) const {
  const scene::Chunk* chunk = FindChunk(scene::ChunkOf(pos));
  return chunk ? Block::Unpack((*chunk)[scene::IndexInChunk(pos)]) : Block();
}

bool BlockStore::Set(BlockPos pos, Block block) {
  scene::Chunk* chunk = EditChunk(scene::ChunkOf(pos));
  if (chunk) (*chunk)[scene::IndexInChunk(pos)] = block.Pack();
  return chunk != nullptr;
}

const scene::Chunk* BlockStore::FindChunk(scene::Cell chunk) const {
  const auto found = chunks_.find(chunk);
  return found == chunks_.end() ? TerrainChunk(chunk) : found->second.get();
}

scene::Chunk* BlockStore::EditChunk(scene::Cell chunk) {
  if (const auto found = chunks_.find(chunk); found != chunks_.end()) return found->second.get();
  // Checked after the lookup, so chunks that exist remain writable when the store is full.
  if (!IsInWorld(scene::FirstCellOf(chunk)) || chunks_.size() >= kMaxChunks) return nullptr;
  const scene::Chunk* terrain = TerrainChunk(chunk);
  auto& cells = chunks_[chunk];
  // The copy keeps the shared ground unchanged and the layers around the written block intact.
  cells = terrain ? std::make_unique<scene::Chunk>(*terrain) : std::make_unique<scene::Chunk>();
  return cells.get();
}

bool BlockStore::EqualsTerrain(scene::Cell chunk) const {
  // Stands in for a missing chunk, so an edited chunk that was emptied again equals empty terrain.
  static constexpr scene::Chunk kNothing{};
  const scene::Chunk* cells = FindChunk(chunk);
  const scene::Chunk* terrain = TerrainChunk(chunk);
  return (cells ? *cells : kNothing) == (terrain ? *terrain : kNothing);
}

const scene::Chunk* BlockStore::TerrainChunk(scene::Cell chunk) const {
  return chunk.y == 0 && IsInWorld(scene::FirstCellOf(chunk)) ? ground_.get() : nullptr;
}

}  // namespace tovimar::host

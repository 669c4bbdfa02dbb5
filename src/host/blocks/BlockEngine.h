#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/scene/Voxels.h"
#include "host/blocks/BlockStore.h"
#include "host/blocks/RegionFile.h"

namespace tovimar::host {

class BlockEntity;

/// The flag of a write after which the blocks around react, such as a code block to its lever.
inline constexpr int kNotifyNeighbours = 3;

/// The blocks of the open world: `Use<BlockEngine>()`. Outside the world all is empty.
class BlockEngine : public scene::VoxelSource {
 public:
  using Entities = std::map<BlockPos, std::shared_ptr<BlockEntity>>;

  static constexpr std::size_t kMaxEntities = 50'000;

  Block GetBlock(BlockPos pos) const { return store_.Get(pos); }
  int GetBlockId(BlockPos pos) const { return GetBlock(pos).id; }
  int GetBlockData(BlockPos pos) const { return GetBlock(pos).data; }
  bool IsSolid(BlockPos pos) const;

  /// A block that keeps its id keeps its entity; `entityData`, if given, is loaded into it. False
  /// for a position or a block that a world cannot hold.
  bool SetBlock(BlockPos pos, Block block, int flag = 0, const Value& entityData = {});
  bool SetBlockToAir(BlockPos pos) { return SetBlock(pos, {}); }

  std::shared_ptr<BlockEntity> GetBlockEntity(BlockPos pos) const;
  /// The entity's saved form, or nil.
  Value GetBlockEntityData(BlockPos pos) const;
  const Entities& GetBlockEntities() const { return entities_; }

  /// Uses a block as a person would: flips a lever, presses a button, runs a code block. False when
  /// it has no use.
  bool ActivateBlock(BlockPos pos);
  /// Whether a lever next to the position is on.
  bool IsPowered(BlockPos pos) const;

  /// Replaces everything, telling nobody.
  void Reset(BlockStore store = BlockStore(), const EntityNodes& entities = {});
  bool IsModified() const { return !modified_.empty(); }
  /// The new content of each region file that has changed, by file name.
  Result<std::map<std::string, std::string>> WriteModifiedRegions() const;
  void MarkSaved() { modified_.clear(); }

  const scene::Chunk* FindChunk(scene::Cell chunk) const override {
    return store_.FindChunk(chunk);
  }
  scene::VoxelLook LookOf(scene::Voxel voxel) const override;

  /// Before a write; `changed` follows it.
  Signal<BlockPos> changing;
  Signal<BlockPos> changed;
  /// After a write with kNotifyNeighbours.
  Signal<BlockPos> neighboursNotified;
  Signal<BlockPos> activated;

 private:
  friend class BlockEntity;
  void OnEntityChanged(BlockPos pos) { modified_.insert(Region::Of(pos)); }
  void MakeEntity(BlockPos pos, int blockId, const Value& data);

  BlockStore store_;
  Entities entities_;
  std::set<Region> modified_;
};

}  // namespace tovimar::host

/*
 * Reads and changes the blocks of the open world and keeps three things in step: the packed blocks
 * in the store, the entities by position and the regions to be saved. Single writes go through
 * SetBlock, which signals before and after; ActivateBlock uses it too, so a flipped lever reaches
 * the same listeners. Reset swaps the whole state without a signal. WriteModifiedRegions leaves
 * the marks in place, and they go with MarkSaved.
 */
#include "host/blocks/BlockEngine.h"

#include <algorithm>

#include "engine/runtime/State.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"

namespace tovimar::host {
namespace {

/// The bit of a lever's data that says it is on.
constexpr int kLeverOn = 8;

bool IsLeverOn(Block block) { return block.id == block_id::kLever && (block.data & kLeverOn) != 0; }

/// Empty for a block without an entity.
std::string EntityClassOf(int blockId, const Value& entityData) {
  if (blockId == 0) return "";
  // A block whose mod is not loaded keeps its data for a run in which it is.
  const BlockType* type = Use<BlockTypes>().Get(blockId);
  return type ? type->entityClass : entityData["attr"]["class"].TextOr();
}

}  // namespace

// An id without a known type counts as solid.
bool BlockEngine::IsSolid(BlockPos pos) const {
  const int id = GetBlockId(pos);
  if (id == 0) return false;
  const BlockType* type = Use<BlockTypes>().Get(id);
  return !type || type->solid;
}

bool BlockEngine::SetBlock(BlockPos pos, Block block, int flag, const Value& entityData) {
  if (!IsInWorld(pos) || !block.IsValid()) return false;
  // Writing the same block again without entity data succeeds with no signal and no region marked.
  if (GetBlock(pos).Pack() == block.Pack() && entityData.IsNil()) return true;
  // The limit holds back only additional entities; a position that has one already may still be
  // written.
  if (entities_.size() >= kMaxEntities && !entities_.contains(pos) &&
      !EntityClassOf(block.id, entityData).empty()) {
    return false;
  }

  // Listeners still find the old block and its entity here.
  changing.Emit(pos);
  const int oldId = GetBlockId(pos);
  if (!store_.Set(pos, block)) return false;
  modified_.insert(Region::Of(pos));
  // This has to come before MakeEntity, which reuses what it finds at the position: the new block
  // would otherwise take over the entity, and the class, of the old one.
  if (block.id != oldId) entities_.erase(pos);
  MakeEntity(pos, block.id, entityData);
  changed.Emit(pos);
  if (flag == kNotifyNeighbours) neighboursNotified.Emit(pos);
  return true;
}

void BlockEngine::MakeEntity(BlockPos pos, int blockId, const Value& data) {
  const std::string entityClass = EntityClassOf(blockId, data);
  if (entityClass.empty()) return;
  auto& entity = entities_[pos];
  if (!entity) entity = std::make_shared<BlockEntity>(pos, entityClass);
  if (!data.IsNil()) entity->LoadFromNode(data);
}

std::shared_ptr<BlockEntity> BlockEngine::GetBlockEntity(BlockPos pos) const {
  const auto found = entities_.find(pos);
  return found == entities_.end() ? nullptr : found->second;
}

Value BlockEngine::GetBlockEntityData(BlockPos pos) const {
  const auto entity = GetBlockEntity(pos);
  return entity ? entity->SaveToNode() : Value();
}

bool BlockEngine::ActivateBlock(BlockPos pos) {
  const Block block = GetBlock(pos);
  const BlockType* type = Use<BlockTypes>().Get(block.id);
  if (!type || !type->hasAction) return false;
  if (block.id == block_id::kLever) {
    // Only the lever's own bit flips: data 3 becomes 11, and then 3 again.
    SetBlock(pos, {block.id, block.data ^ kLeverOn}, kNotifyNeighbours);
  } else if (type->toggleBlockId) {
    SetBlock(pos, {*type->toggleBlockId, block.data}, kNotifyNeighbours);
  }
  // Sent for a block that changes nothing in the store as well, such as a code block.
  activated.Emit(pos);
  return true;
}

bool BlockEngine::IsPowered(BlockPos pos) const {
  return std::ranges::any_of(scene::kSides, [&](Side side) {
    return IsLeverOn(GetBlock(GetBlockIndexBySide(pos, side)));
  });
}

void BlockEngine::Reset(BlockStore store, const EntityNodes& entities) {
  store_ = std::move(store);
  entities_.clear();
  // The new store must be in place by now, as the ids are read from it. Loading a node can mark
  // its region as modified, so the marks are cleared last.
  for (const auto& [pos, node] : entities) MakeEntity(pos, GetBlockId(pos), node);
  modified_.clear();
}

Result<std::map<std::string, std::string>> BlockEngine::WriteModifiedRegions() const {
  EntityNodes nodes;
  for (const auto& [pos, entity] : entities_) {
    if (modified_.contains(Region::Of(pos))) nodes.emplace(pos, entity->SaveToNode());
  }
  std::map<std::string, std::string> files;
  for (const Region region : modified_) {
    Result<std::string> content = WriteRegion(region, store_, nodes);
    // One region that fails gives up the whole result, so a caller gets the content of all changed
    // regions or none.
    if (!content) return content.GetError();
    files.emplace(region.FileName(), *std::move(content));
  }
  return files;
}

scene::VoxelLook BlockEngine::LookOf(scene::Voxel voxel) const {
  constexpr scene::VoxelLook kUnknown{0xC77DD9, scene::Shape::Cube};
  constexpr scene::Rgb kLit = 0xFFD43B;
  const Block block = Block::Unpack(voxel);
  if (block.id == 0) return {};
  const BlockType* type = Use<BlockTypes>().Get(block.id);
  if (!type) return kUnknown;
  scene::VoxelLook look = type->look;
  look.colour = IsLeverOn(block) ? kLit : type->GetBlockColorByData(block.data);
  return look;
}

}  // namespace tovimar::host

/*
 * Keeps numbered groups of block positions, a copy of the selection that can be placed elsewhere,
 * and the search for what lies under the pointer. Changes to the groups raise version_, which lets
 * a drawing of them tell whether it is out of date. The person's selection is the group
 * kSelection; box selection, extension and copying all work on it.
 */
#include "host/view/SelectionManager.h"

#include <algorithm>

#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/entities/EntityManager.h"
#include "host/view/CameraController.h"

namespace tovimar::host {
namespace {

/// From the camera, which may be far behind the player.
constexpr double kReach = 96;

void TakeIn(BlockPos pos, BlockPos& low, BlockPos& high) {
  for (int axis = 0; axis < 3; ++axis) {
    low[axis] = std::min(low[axis], pos[axis]);
    high[axis] = std::max(high[axis], pos[axis]);
  }
}

}  // namespace

void SelectionManager::SelectBlock(BlockPos pos, int group) {
  // The version rises only if the block was not in the group yet; selecting it twice changes
  // nothing. A position outside the world does not even create the group.
  if (IsInWorld(pos) && groups_[group].insert(pos).second) ++version_;
}

void SelectionManager::DeselectBlock(BlockPos pos, int group) {
  // erase returns how many elements went, 0 or 1, so removing a block that is not there leaves the
  // version alone.
  version_ += groups_[group].erase(pos);
}

void SelectionManager::DeselectAllBlock(int group) { version_ += groups_.erase(group); }

bool SelectionManager::SelectBox(BlockPos corner, BlockPos opposite) {
  const auto box = BlockBox::Between(corner, opposite);
  // Checked before the old selection is dropped, so a box that is refused leaves it as it was.
  if (!box) return false;
  DeselectAllBlock();
  const BlockEngine& blocks = Use<BlockEngine>();
  scene::ForEachCell(box->low, box->high, [&](BlockPos pos) {
    // Empty cells are skipped, so a box without blocks leaves nothing selected and still counts as
    // a success.
    if (blocks.GetBlockId(pos) != 0) SelectBlock(pos);
  });
  return true;
}

bool SelectionManager::ExtendSelection(BlockPos pos) {
  BlockPos low = pos;
  BlockPos high = pos;
  // The box is worked out again from the blocks selected now: with blocks at x = 2 and x = 5, a
  // new one at x = 9 gives a box from 2 to 9. With no selection it is the one cell.
  for (const BlockPos selected : groups_[kSelection]) TakeIn(selected, low, high);
  return SelectBox(low, high);
}

void SelectionManager::Clear() {
  groups_.clear();
  copy_.clear();
  ++version_;
}

std::vector<BlockRow> SelectionManager::GetSelectedBlocks() const {
  std::vector<BlockRow> rows;
  if (const auto found = groups_.find(kSelection); found != groups_.end()) {
    for (const BlockPos pos : found->second) {
      if (BlockRow row = BlockRow::At(pos); row.block.id != 0) rows.push_back(std::move(row));
    }
  }
  return rows;
}

bool SelectionManager::CopySelection() {
  std::vector<BlockRow> rows = GetSelectedBlocks();
  if (rows.empty()) return false;
  BlockPos low = rows.front().pos;
  BlockPos high = low;
  for (const BlockRow& row : rows) TakeIn(row.pos, low, high);
  if (!BlockBox::Between(low, high)) return false;
  // Positions become offsets from the lowest corner: blocks at x = 10 and 13 are kept as 0 and 3,
  // and copySize_.x is 3, one less than the cells covered. PlaceCopy at x = 20 then gives 20 and
  // 23.
  for (BlockRow& row : rows) row.pos = row.pos - low;
  copy_ = std::move(rows);
  copySize_ = high - low;
  return true;
}

std::vector<BlockRow> SelectionManager::PlaceCopy(BlockPos corner) const {
  if (copy_.empty() || !BlockBox::Between(corner, corner + copySize_)) return {};
  std::vector<BlockRow> rows = copy_;
  for (BlockRow& row : rows) row.pos = row.pos + corner;
  return rows;
}

void SelectionManager::SelectRows(const std::vector<BlockRow>& rows) {
  DeselectAllBlock();
  for (const BlockRow& row : rows) SelectBlock(row.pos);
}

std::size_t SelectionManager::CountSelected() const {
  const auto found = groups_.find(kSelection);
  return found == groups_.end() ? 0 : found->second.size();
}

std::optional<PickResult> SelectionManager::MousePickBlock() {
  const gui::Screen& screen = Use<gui::Screen>();
  const gui::Point pointer = screen.MousePosition();
  const math::Ray ray = Use<CameraController>().GetCamera().RayThrough(
      pointer.x, pointer.y,
      {static_cast<int>(screen.GetSize().width), static_cast<int>(screen.GetSize().height)});

  std::optional<PickResult> pick;
  // Starts at the reach and shrinks with each hit, so an entity is picked only if it is nearer
  // than the block and the entities before it. At equal distance the earlier hit stays.
  double nearest = kReach;
  const BlockEngine& blocks = Use<BlockEngine>();
  if (const auto hit = scene::Pick(blocks, ray, kReach)) {
    pick = {.pos = hit->cell, .blockId = blocks.GetBlockId(hit->cell), .side = hit->side};
    nearest = hit->distance;
  }
  const EntityManager& entities = Use<EntityManager>();
  for (const auto& entity : entities.GetEntities()) {
    if (entity == entities.GetPlayer() || entity->IsSkipPicking() || !entity->IsVisible()) continue;
    const auto hit = entity->Pick(ray);
    if (!hit || hit->distance >= nearest) continue;
    pick = {.entity = entity, .pos = entity->GetBlockPos(), .side = hit->side};
    nearest = hit->distance;
  }
  return pick;
}

}  // namespace tovimar::host

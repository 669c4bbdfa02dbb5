#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "host/blocks/UndoManager.h"

namespace tovimar::host {

class Entity;

/// What is under the pointer: an entity, or else a side of a block.
struct PickResult {
  std::shared_ptr<Entity> entity;
  BlockPos pos;
  /// 0 for an entity.
  int blockId = 0;
  Side side = Side::Top;
};

/// Highlighted blocks, in numbered groups, and picking: `Use<SelectionManager>()`.
class SelectionManager {
 public:
  /// The group that holds what the person has selected.
  static constexpr int kSelection = 0;

  using Group = std::set<BlockPos>;

  void SelectBlock(BlockPos pos, int group = kSelection);
  void DeselectBlock(BlockPos pos, int group = kSelection);
  void DeselectAllBlock(int group = kSelection);
  /// Makes the blocks in a box the person's selection. False when the box is too large.
  bool SelectBox(BlockPos corner, BlockPos opposite);
  /// Grows the selected box to take in one more block, or starts one there.
  bool ExtendSelection(BlockPos pos);
  void Clear();

  /// The person's selection, without the blocks that have gone since.
  std::vector<BlockRow> GetSelectedBlocks() const;
  std::size_t CountSelected() const;
  const std::map<int, Group>& GetGroups() const { return groups_; }
  /// Rises with every change of a group.
  std::size_t GetVersion() const { return version_; }

  static std::optional<PickResult> MousePickBlock();
  /// What is under the pointer now.
  static std::optional<PickResult> GetPickingResult() { return MousePickBlock(); }

 private:
  std::map<int, Group> groups_;
  std::size_t version_ = 0;
};

}  // namespace tovimar::host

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

  /// Keeps a copy of the selected blocks, which goes with the world. False, keeping the copy made
  /// before, when nothing is selected or the selection's box is larger than a selection may be.
  bool CopySelection();
  bool HasCopy() const { return !copy_.empty(); }
  /// The copy with the lowest corner of its box at `corner`; empty when there is none, or when it
  /// would reach out of the world there.
  std::vector<BlockRow> PlaceCopy(BlockPos corner) const;
  /// Makes exactly these blocks the person's selection.
  void SelectRows(const std::vector<BlockRow>& rows);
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
  /// Placed from the lowest corner of their box.
  std::vector<BlockRow> copy_;
  BlockPos copySize_;
};

}  // namespace tovimar::host

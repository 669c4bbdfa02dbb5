#include "host/blocks/UndoManager.h"

#include <algorithm>

#include "engine/runtime/State.h"
#include "host/blocks/BlockEngine.h"

namespace tovimar::host {
namespace {

constexpr std::size_t kMaxSteps = 200;

/// Gives the rows that take the writes back.
std::vector<BlockRow> Write(const std::vector<BlockRow>& rows) {
  BlockEngine& blocks = Use<BlockEngine>();
  std::vector<BlockRow> inverse;
  for (const BlockRow& row : rows) {
    BlockRow before = BlockRow::At(row.pos);
    if (blocks.SetBlock(row.pos, row.block, kNotifyNeighbours, row.entityData)) {
      inverse.push_back(std::move(before));
    }
  }
  std::ranges::reverse(inverse);
  return inverse;
}

}  // namespace

BlockRow BlockRow::At(BlockPos pos) {
  const BlockEngine& blocks = Use<BlockEngine>();
  return {pos, blocks.GetBlock(pos), blocks.GetBlockEntityData(pos)};
}

bool UndoManager::Apply(const std::vector<BlockRow>& rows) {
  std::vector<BlockRow> inverse = Write(rows);
  if (inverse.empty()) return false;
  done_.push_back(std::move(inverse));
  if (done_.size() > kMaxSteps) done_.pop_front();
  undone_.clear();
  return true;
}

bool UndoManager::Replay(Steps& from, Steps& to) {
  if (from.empty()) return false;
  const std::vector<BlockRow> rows = std::move(from.back());
  from.pop_back();
  to.push_back(Write(rows));
  return true;
}

}  // namespace tovimar::host

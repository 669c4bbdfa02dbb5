/*
 * Keeps two stacks of steps, done and undone, and moves a step from one to the other by running
 * it. Running a step also yields its opposite, so undo and redo share Replay.
 */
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
  // Places written twice need this: A to B to C records A, then B, and only writing B before A
  // ends at A.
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
  // Nothing changed, so the steps that can be redone are kept.
  if (inverse.empty()) return false;
  Push({.rows = std::move(inverse)});
  return true;
}

void UndoManager::Add(std::function<void()> undo, std::function<void()> redo) {
  Push({.change = std::move(undo), .inverse = std::move(redo)});
}

void UndoManager::Push(Step step) {
  done_.push_back(std::move(step));
  if (done_.size() > kMaxSteps) done_.pop_front();
  // A new change makes the undone steps stale, since they were recorded against another state.
  undone_.clear();
}

bool UndoManager::Replay(Steps& from, Steps& to) {
  if (from.empty()) return false;
  Step step = std::move(from.back());
  from.pop_back();
  if (step.change) {
    step.change();
    std::swap(step.change, step.inverse);
    to.push_back(std::move(step));
  } else {
    // Not through Push, which would clear the undone steps.
    to.push_back({.rows = Write(step.rows)});
  }
  return true;
}

}  // namespace tovimar::host

#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Value.h"
#include "host/blocks/BlockStore.h"

namespace tovimar::host {

/// A block at its place, with the saved form of its entity if it has one.
struct BlockRow {
  BlockPos pos;
  Block block;
  Value entityData;

  /// What is at `pos` now.
  static BlockRow At(BlockPos pos);
};

/// The history of what the person has built in the open world: `Use<UndoManager>()`.
class UndoManager {
 public:
  /// Writes the rows as one step that can be undone. False when none could be written.
  bool Apply(const std::vector<BlockRow>& rows);
  /// A change that is not one of blocks, such as a model placed as a whole, made already: `undo`
  /// takes it back and `redo` makes it again.
  void Add(std::function<void()> undo, std::function<void()> redo);
  /// False when there is no such step.
  bool Undo() { return Replay(done_, undone_); }
  bool Redo() { return Replay(undone_, done_); }
  void Clear() { *this = {}; }

 private:
  /// Each step holds what takes it back: rows to write, or a change and the change that undoes it.
  struct Step {
    std::vector<BlockRow> rows;
    std::function<void()> change, inverse;
  };
  using Steps = std::deque<Step>;

  void Push(Step step);

  static bool Replay(Steps& from, Steps& to);

  Steps done_;
  Steps undone_;
};

}  // namespace tovimar::host

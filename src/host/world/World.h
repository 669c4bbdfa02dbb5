#pragma once

#include "engine/core/Value.h"
#include "host/blocks/BlockPos.h"

namespace tovimar::host {

/// Stands for one stay in a world. A mod puts a subclass in its place (Game::ReplaceWorld) to hear
/// of block changes and of the stay's end. The blocks belong to the BlockEngine, so a replacement
/// has nothing to take over.
class World : public Object {
 public:
  /// Called on the new object, before the old one is let go.
  virtual void ReplaceWorld(World& /*oldWorld*/) {}
  /// Called before and after each write of a block.
  virtual void MarkBlockForUpdate(BlockPos) {}
  /// The world is being left; its blocks and entities are still there.
  virtual void OnExit() {}
};

}  // namespace tovimar::host

#pragma once

#include <string>

#include "engine/runtime/State.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"

namespace tovimar::test {

/// Puts a code block with this code into the open world, out of sight, and starts it.
inline void RunCodeBlock(const std::string& code) {
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  host::BlockPos pos{19100, 20, 19100};
  while (blocks.GetBlockId(pos) != 0) pos.x += 2;
  blocks.SetBlock(pos, {host::block_id::kCodeBlock}, 0, host::BlockEntity::NodeWith(code));
  blocks.ActivateBlock(pos);
}

}  // namespace tovimar::test

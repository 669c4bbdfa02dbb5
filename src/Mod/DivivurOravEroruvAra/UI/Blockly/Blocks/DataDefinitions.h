#pragma once

#include <memory>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/BlockDefinition.h"

/// The data blocks one at a time, for the groups that repeat them.
namespace tovimar::ruz::blockly::blocks {

std::shared_ptr<BlockDefinition> MakeNil();
std::shared_ptr<BlockDefinition> MakeBoolean();
std::shared_ptr<BlockDefinition> MakeNumber();
std::shared_ptr<BlockDefinition> MakeText();
std::shared_ptr<BlockDefinition> MakeTextarea();
std::shared_ptr<BlockDefinition> MakeJson();

}  // namespace tovimar::ruz::blockly::blocks

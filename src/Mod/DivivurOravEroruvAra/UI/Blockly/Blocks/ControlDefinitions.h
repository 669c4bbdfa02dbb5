#pragma once

#include <memory>
#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/BlockDefinition.h"

/// The control blocks one at a time, for the groups that repeat them.
namespace tovimar::ruz::blockly::blocks {

std::shared_ptr<BlockDefinition> MakeIf();
std::shared_ptr<BlockDefinition> MakeIfElse();
std::shared_ptr<BlockDefinition> MakeForObject(std::string type);
std::shared_ptr<BlockDefinition> MakeForArray(std::string type);
std::shared_ptr<BlockDefinition> MakeCode();
std::shared_ptr<BlockDefinition> MakeComment();

}  // namespace tovimar::ruz::blockly::blocks

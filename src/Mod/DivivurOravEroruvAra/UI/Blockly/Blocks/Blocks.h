#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/BlockDefinition.h"

namespace tovimar::ruz::blockly {

using Definitions = std::vector<std::shared_ptr<BlockDefinition>>;

/// The standard set: the seven groups filed under five categories, built once.
const BlockSet& Blocks();
/// The set of an editor whose `type` is "vue": the same groups and categories, in lists of its own.
const BlockSet& VueBlocks();

namespace blocks {

// The groups, in filing order. Each is made once and shared by both sets.
const Definitions& Var();
const Definitions& Data();
const Definitions& Math();
const Definitions& Control();
const Definitions& Event();
const Definitions& Log();
const Definitions& Helper();
/// Definitions that no set offers.
const Definitions& Unfiled();

/// `format` with each "%s" replaced by the next part.
std::string Fill(std::string_view format, std::initializer_list<std::string> parts);

/// A statement block: a previous and a next connection, both without check.
BlockDefinition Statement(std::string type, std::string message, std::vector<BlockArgument> args);
/// A value block: an output connection without check.
BlockDefinition Value(std::string type, std::string message, std::vector<BlockArgument> args);
/// `name` as the kind `type`, with an initial text.
BlockArgument Arg(std::string name, std::string type, std::string text = {});

}  // namespace blocks
}  // namespace tovimar::ruz::blockly

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/BlockDefinition.h"

/// The name validators that definitions name in `validator`. Each gives the leftmost, longest run
/// of the text that matches its pattern, or nothing.
namespace tovimar::ruz::blockly::Validator {

/// `[a-zA-Z][a-zA-Z0-9_]*`
std::optional<std::string> VarName(std::string_view text);
/// `[a-zA-Z][a-zA-Z_]*`
std::optional<std::string> FuncName(std::string_view text);

/// What `SetFieldValue` stores for a committed text.
std::string Apply(const BlockValidator& validator, const std::string& text);

}  // namespace tovimar::ruz::blockly::Validator

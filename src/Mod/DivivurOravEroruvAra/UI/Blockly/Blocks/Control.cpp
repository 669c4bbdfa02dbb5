/*
 * Makes the control blocks: if, if-else and two loops over a table. Each pairs a message, whose
 * numbered slots stand for inputs, with a generator that reads those inputs back by name and fills
 * a Lua template. An input's name must therefore be the same in the argument and in the generator.
 */
#include <fmt/format.h>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/ControlDefinitions.h"

namespace tovimar::ruz::blockly::blocks {

// Uses two message rows, the condition in the first and the body in the second. Condition x and
// body y give "if(x) then", y and "end" on separate lines.
std::shared_ptr<BlockDefinition> MakeIf() {
  BlockDefinition definition = Statement("if", "如果 %1 那么", {Arg("input_value", "input_value")});
  definition.messages.push_back({"%1", {Arg("input_statement", "input_statement")}});
  definition.ToZEM = [](const Block& b) {
    return Fill("if(%s) then\n%s\nend\n",
                {b.GetValueAsString("input_value"), b.GetValueAsString("input_statement")});
  };
  return std::make_shared<BlockDefinition>(std::move(definition));
}

// The else branch is written whether or not it holds blocks, since Lua accepts an empty one.
std::shared_ptr<BlockDefinition> MakeIfElse() {
  BlockDefinition definition =
      Statement("if_else", "如果 %1 那么 %2 否则 %3",
                {Arg("expression", "input_value"), Arg("input_true", "input_statement"),
                 Arg("input_else", "input_statement")});
  definition.ToZEM = [](const Block& b) {
    return Fill("if(%s) then\n%s\nelse\n%s\nend\n",
                {b.GetValueAsString("expression"), b.GetValueAsString("input_true"),
                 b.GetValueAsString("input_else")});
  };
  return std::make_shared<BlockDefinition>(std::move(definition));
}

namespace {

/// A loop over a table: its first two inputs give the loop variables, the third the table.
std::shared_ptr<BlockDefinition> MakeFor(std::string type, std::string message, const char* first,
                                         const char* second, const char* iterator) {
  BlockDefinition definition =
      Statement(std::move(type), std::move(message),
                {Arg(first, "input_value"), Arg(second, "input_value"), Arg("data", "input_value"),
                 Arg("input", "input_statement")});
  // The lambda owns copies of the input names, because it lives on after this call. Formatting
  // replaces only the "{}" and leaves each "%s" for Fill, so "pairs" gives "for %s, %s in
  // pairs(%s) do".
  definition.ToZEM =
      [first = std::string(first), second = std::string(second),
       format = fmt::format("for %s, %s in {}(%s) do\n    %s\nend\n", iterator)](const Block& b) {
        return Fill(format, {b.GetValueAsString(first), b.GetValueAsString(second),
                             b.GetValueAsString("data"), b.GetValueAsString("input")});
      };
  return std::make_shared<BlockDefinition>(std::move(definition));
}

}  // namespace

// The type is a parameter because the unfiled group makes the same loop under another type. In
// Lua, pairs visits every key, in no fixed order.
std::shared_ptr<BlockDefinition> MakeForObject(std::string type) {
  return MakeFor(std::move(type), "每个 %1 , %2 在 %3 %4", "key", "value", "pairs");
}

/// `ipairs` walks a list in order: indices 1, 2, … until the first gap.
std::shared_ptr<BlockDefinition> MakeForArray(std::string type) {
  return MakeFor(std::move(type), "每个 %1 , %2 在数组 %3 %4", "i", "item", "ipairs");
}

const Definitions& Control() {
  static const Definitions group{MakeIf(), MakeIfElse(), MakeForObject("for_object"),
                                 MakeForArray("for_array")};
  return group;
}

}  // namespace tovimar::ruz::blockly::blocks

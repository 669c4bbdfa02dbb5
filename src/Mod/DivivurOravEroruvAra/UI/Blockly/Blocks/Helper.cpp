/*
 * Makes the raw code block and the comment block, plus a separate group that repeats data and
 * control blocks. The code block passes its text straight through, while the comment block wraps
 * the text of the blocks inside it so that Lua skips them.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/ControlDefinitions.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/DataDefinitions.h"

namespace tovimar::ruz::blockly::blocks {

std::shared_ptr<BlockDefinition> MakeCode() {
  BlockDefinition code =
      Statement("code", "代码块 %1", {Arg("code", "field_textarea", "-- print('hello world')")});
  // The field's text becomes script exactly as typed, with no escaping and no line break added.
  code.ToZEM = [](const Block& b) { return b.GetFieldValue("code"); };
  return std::make_shared<BlockDefinition>(std::move(code));
}

std::shared_ptr<BlockDefinition> MakeComment() {
  BlockDefinition comment = Statement("comment", "注释块 %1", {Arg("code", "input_statement")});
  // A body x gives "--[[", x and "--]]" on three lines. The last two dashes still lie inside the
  // comment, which the brackets after them close.
  comment.ToZEM = [](const Block& b) { return Fill("--[[\n%s\n--]]", {b.GetFieldValue("code")}); };
  return std::make_shared<BlockDefinition>(std::move(comment));
}

const Definitions& Helper() {
  static const Definitions group{MakeCode(), MakeComment()};
  return group;
}

const Definitions& Unfiled() {
  static const Definitions group = [] {
    BlockArgument variable = Arg("field_variable", "field_variable");
    variable.allowNewOption = true;
    BlockDefinition named = Value("variable", "%1", {variable});
    named.ToZEM = [](const Block& b) { return b.GetValueAsString("field_variable"); };
    // Calling the makers again gives separate objects, so filing the Data and Control groups does
    // not recolour these; they keep the default colour and an empty category.
    return Definitions{MakeNil(),
                       MakeBoolean(),
                       MakeNumber(),
                       MakeText(),
                       MakeTextarea(),
                       MakeJson(),
                       std::make_shared<BlockDefinition>(std::move(named)),
                       MakeIf(),
                       MakeIfElse(),
                       MakeForObject("for"),
                       MakeForArray("for"),
                       MakeCode(),
                       MakeComment()};
  }();
  return group;
}

}  // namespace tovimar::ruz::blockly::blocks

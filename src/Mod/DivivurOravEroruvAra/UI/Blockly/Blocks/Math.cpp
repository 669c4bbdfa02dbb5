/*
 * Makes the two operator blocks, one with two operands and one with a single operand. The chosen
 * option's value is the very text that goes into the script, so a new operator needs only a new
 * option, provided that it fits the template.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"

namespace tovimar::ruz::blockly::blocks {

const Definitions& Math() {
  static const Definitions group = [] {
    BlockArgument left = Arg("left", "input_value");
    left.editable = false;
    BlockArgument right = Arg("right", "input_value");
    right.editable = false;
    BlockArgument twoOp = Arg("op", "field_dropdown");
    for (const char* op :
         {"+", "-", "*", "/", "%", ">", ">=", "==", "~=", "<", "<=", "and", "or", ".."}) {
      twoOp.options.push_back({op, op});
    }
    BlockDefinition two = Value("Math:TwoOp", "%1 %2 %3", {left, twoOp, right});
    two.keywords = {"数学", "运算", "二元元素"};
    // Each operand gets its own parentheses, so nesting survives Lua's precedence rules: a block
    // for 1 + 2 placed on the left of * 3 gives ((1) + (2)) * (3).
    two.ToZEM = [](const Block& b) {
      return Fill("(%s) %s (%s)",
                  {b.GetValueAsString("left"), b.GetFieldValue("op"), b.GetValueAsString("right")});
    };

    BlockArgument oneOp = Arg("op", "field_dropdown");
    oneOp.options = {
        {"逻辑非", "not"},         {"转成数字", "tonumber"},   {"转成字符串", "tostring"},
        {"向上取整", "math.ceil"}, {"向下取整", "math.floor"}, {"开根号", "math.sqrt"},
        {"绝对值", "math.abs"},    {"sin", "math.sin"},        {"cos", "math.cos"},
        {"asin", "math.asin"},     {"acos", "math.acos"},      {"tab", "math.tan"},
        {"atan", "math.atan"},     {"log10", "math.log10"},    {"exp", "math.exp"}};
    BlockArgument value = Arg("value", "input_value");
    value.editable = false;
    BlockDefinition one = Value("Math:OneOp", "%1 %2", {oneOp, value});
    one.keywords = {"数学", "运算", "一元运算"};
    // The same template serves functions and the operator not: (math.sqrt (9)) is a call, and (not
    // (x)) is a negation.
    one.ToZEM = [](const Block& b) {
      return Fill("(%s (%s))", {b.GetFieldValue("op"), b.GetValueAsString("value")});
    };
    return Definitions{std::make_shared<BlockDefinition>(std::move(two)),
                       std::make_shared<BlockDefinition>(std::move(one))};
  }();
  return group;
}

}  // namespace tovimar::ruz::blockly::blocks

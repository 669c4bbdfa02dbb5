/*
 * Makes the blocks that stand for data: literals, JSON turned into a table, an empty table, and
 * blocks that define a function, read its arguments or call it. Make joins each definition to the
 * generator that writes its script text. The makers return a fresh definition on each call, so
 * another group can repeat a block without sharing it, while Data builds its list once and keeps
 * it.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/DataDefinitions.h"
#include "engine/data/Json.h"
#include "engine/data/TableNotation.h"

namespace tovimar::ruz::blockly::blocks {

namespace {

std::shared_ptr<BlockDefinition> Make(BlockDefinition definition,
                                      std::function<std::string(const Block&)> generator) {
  definition.ToZEM = std::move(generator);
  return std::make_shared<BlockDefinition>(std::move(definition));
}

}  // namespace

std::shared_ptr<BlockDefinition> MakeNil() {
  return Make(Value("nil", "nil", {}), [](const Block&) { return std::string("nil"); });
}

std::shared_ptr<BlockDefinition> MakeBoolean() {
  BlockArgument choice = Arg("field_dropdown", "field_dropdown", "true");
  // Each pair is the label shown and the Lua word written, so picking 假 writes false. The initial
  // value has to be one of the words, not a label.
  choice.options = {{"真", "true"}, {"假", "false"}};
  return Make(Value("boolean", "%1", {choice}),
              [](const Block& b) { return b.GetFieldValue("field_dropdown"); });
}

std::shared_ptr<BlockDefinition> MakeNumber() {
  BlockArgument number = Arg("field_number", "field_number", "0");
  // The limits travel with the field; the generator below writes the block's value without
  // clamping it again.
  number.min = 0;
  number.max = 100;
  return Make(Value("number", "%1", {number}),
              [](const Block& b) { return b.GetValueAsString("field_number"); });
}

// The quotes in the message belong to the row's label; the generator adds none of its own.
std::shared_ptr<BlockDefinition> MakeText() {
  return Make(Value("text", "\" %1 \"", {Arg("field_input", "field_input", "文本")}),
              [](const Block& b) { return b.GetValueAsString("field_input"); });
}

std::shared_ptr<BlockDefinition> MakeTextarea() {
  // A line break between double quotes never compiles, so it is written as an escape, and so is
  // the carriage return of a pasted Windows line end; every other character stays as typed.
  return Make(Value("textarea", "\" %1 \"", {Arg("field_textarea", "field_textarea", "多行文本")}),
              [](const Block& b) {
                // Works one character at a time: "a", carriage return, line feed, "b" comes out as
                // a\r\nb, six characters on a single line.
                std::string code;
                for (const char c : b.GetValueAsString("field_textarea")) {
                  if (c == '\n') {
                    code += "\\n";
                  } else if (c == '\r') {
                    code += "\\r";
                  } else {
                    code += c;
                  }
                }
                return code;
              });
}

std::shared_ptr<BlockDefinition> MakeJson() {
  return Make(Value("json", "JSON %1 ", {Arg("field_json", "field_json", "{}")}),
              [](const Block& b) {
                const auto decoded = json::Decode(b.GetFieldValue("field_json"));
                // Text that does not decode is written as an empty record. The type is qualified
                // because plain Value names the builder function in this namespace.
                return notation::Write(decoded ? *decoded : tovimar::Value(Record{}));
              });
}

const Definitions& Data() {
  static const Definitions group = [] {
    Definitions list{MakeNil(), MakeBoolean(), MakeNumber(), MakeText(), MakeTextarea()};
    list.push_back(
        Make(Value("object", "空对象 {}", {}), [](const Block&) { return std::string("{}"); }));
    list.push_back(MakeJson());
    BlockArgument funcname = Arg("funcname", "field_input", "funcname");
    // The call block below names the same validator, so a function's name goes through the same
    // check where it is defined and where it is called.
    funcname.validator.name = "FuncName";
    list.push_back(Make(Statement("function", "定义函数 %1 (...) %2",
                                  {funcname, Arg("funccode", "input_statement")}),
                        [](const Block& b) {
                          return Fill(
                              "function %s(...)\n%s\nend\n",
                              {b.GetFieldValue("funcname"), b.GetValueAsString("funccode")});
                        }));
    BlockArgument n = Arg("arg_n", "field_select", "1");
    // Adds "1" to "9", each serving as both label and value.
    for (char digit = '1'; digit <= '9'; ++digit) n.options.push_back({{digit}, {digit}});
    list.push_back(Make(Value("function_args_n", "获取第 %1 个函数参数", {n}), [](const Block& b) {
      // In Lua, select(n, ...) returns argument n and all that follow, and the outer parentheses
      // cut this to one value. Choosing 2 writes (select(2, ...)), which reads the arguments of
      // the enclosing function, such as one written by the function block.
      return Fill("(select(%s, ...))", {b.GetFieldValue("arg_n")});
    }));
    BlockArgument called = Arg("funcname", "field_input", "funcname");
    called.validator.name = "FuncName";
    list.push_back(Make(Value("call_function", "调用函数 %1", {called}), [](const Block& b) {
      // The outer parentheses keep only the first result of the call, which passes no arguments.
      return Fill("(%s())", {b.GetFieldValue("funcname")});
    }));
    return list;
  }();
  return group;
}

}  // namespace tovimar::ruz::blockly::blocks

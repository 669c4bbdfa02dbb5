/*
 * Builds the definitions of the blocks for local variables, globals and table fields, together
 * with the Lua text that each one generates. Every definition passes through add, which attaches
 * its keywords and a generator that fills a template from the placed block. Statement blocks write
 * a whole line with its newline, while value blocks write a bare expression that can stand inside
 * another block's text.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"

namespace tovimar::ruz::blockly::blocks {
namespace {

// Every name field here carries the VarName validator, because the typed name goes straight into
// the generated code, in most templates without quotes.
BlockArgument VarNameArg(std::string name, std::string text) {
  BlockArgument arg = Arg(std::move(name), "field_input", std::move(text));
  arg.validator.name = "VarName";
  return arg;
}

}  // namespace

const Definitions& Var() {
  static const Definitions group = [] {
    Definitions list;
    const auto add = [&](BlockDefinition definition, std::vector<std::string> keywords,
                         std::function<std::string(const Block&)> generator) {
      definition.keywords = std::move(keywords);
      definition.ToZEM = std::move(generator);
      list.push_back(std::make_shared<BlockDefinition>(std::move(definition)));
    };
    add(Statement("Var_Define", "定义局部变量 %1 值为 %2",
                  {VarNameArg("varname", "varname"), Arg("varvalue", "input_value")}),
        {"变量", "var"}, [](const Block& b) {
          // The name is read with GetFieldValue because a field_input puts quotes round itself in
          // GetValueAsString. Name hp and value 5 give: local hp = 5.
          return Fill("local %s = %s\n",
                      {b.GetFieldValue("varname"), b.GetValueAsString("varvalue")});
        });
    add(Statement("Var_Set", "变量 %1 赋值为 %2",
                  {VarNameArg("varname", "varname"), Arg("varvalue", "input_value")}),
        {"变量", "var", "赋值"}, [](const Block& b) {
          return Fill("%s = %s\n", {b.GetFieldValue("varname"), b.GetValueAsString("varvalue")});
        });
    add(Statement("Var_Global_Set", "全局变量 %1 赋值为 %2",
                  {VarNameArg("varname", "varname"), Arg("varvalue", "input_value")}),
        {"全局变量", "var", "赋值"}, [](const Block& b) {
          // Indexing _G by the quoted name reaches the global even where a local of the same name
          // hides it.
          return Fill("_G[\"%s\"] = %s\n",
                      {b.GetFieldValue("varname"), b.GetValueAsString("varvalue")});
        });
    add(Value("Var_Get", "获取变量 %1 值", {VarNameArg("varname", "varname")}), {"变量值", "var"},
        [](const Block& b) { return b.GetFieldValue("varname"); });
    add(Value("Var_Global_Get", "获取全局变量 %1 值", {VarNameArg("varname", "")}),
        {"变量值", "var"},
        [](const Block& b) { return Fill("_G[\"%s\"]", {b.GetFieldValue("varname")}); });
    add(Statement("Var_Object_Set", "设置对象 %1 属性 %2 值为 %3",
                  {VarNameArg("objname", "object"), Arg("objkey", "input_value"),
                   Arg("objval", "input_value")}),
        {"对象", "表", "table", "object"}, [](const Block& b) {
          // The key is an expression in brackets, so a quoted key "x" gives object["x"] and the
          // number 1 gives object[1].
          return Fill("%s[%s] = %s\n", {b.GetFieldValue("objname"), b.GetValueAsString("objkey"),
                                        b.GetValueAsString("objval")});
        });
    add(Value("Var_Object_Get", "获取对象 %1 属性 %2 值",
              {VarNameArg("objname", "object"), Arg("objkey", "input_value")}),
        {"对象", "表", "table", "object"}, [](const Block& b) {
          return Fill("%s[%s]", {b.GetFieldValue("objname"), b.GetValueAsString("objkey")});
        });
    return list;
  }();
  return group;
}

}  // namespace tovimar::ruz::blockly::blocks

/*
 * Checks the block editor's model: how definitions turn into rows and sizes, what code blocks
 * generate, and how fields, names and XML behave. Blocks are added to the editor of the shared
 * fixture and then read back through their rows, fields or generated code. Where possible the code
 * is also compiled or run, so a test fails on text that looks right but is not valid script. The
 * validator and the XML helper need no editor and are tested on their own.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Select.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Helper.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/InputFieldContainer.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Inputs/Value.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Validator.h"
#include "engine/script/Formatter.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"
#include "tests/Mod/DivivurOravEroruvAra/UI/Blockly/BlocklyFixture.h"

namespace tovimar::ruz::blockly {
namespace {

using testing::ElementsAre;

// Labels are spelled out, other parts shrink to the first letter of their class name, and each is
// followed by a space. A row with just an input reads "I ".
std::vector<std::string> RowClasses(const Block& block) {
  std::vector<std::string> rows;
  for (const auto& row : block.GetRows()) {
    std::string text;
    for (const auto& part : row->GetInputFields()) {
      text += part->GetClassName() == "FieldLabel" ? part->GetValue()
                                                   : std::string(part->GetClassName().substr(0, 1));
      text += ' ';
    }
    rows.push_back(text);
  }
  return rows;
}

TEST_F(BlocklyTest, MessagesMakeRowsAndStatementInputsStandAlone) {
  const Block& ifElse = Add("if_else");
  EXPECT_THAT(RowClasses(ifElse), ElementsAre("F 如果 F I F 那么 F ", "I ", "F 否则 F ", "I "));
  const Block& ifBlock = Add("if");
  EXPECT_THAT(RowClasses(ifBlock), ElementsAre("F 如果 F I F 那么 F ", "I "));
}

TEST_F(BlocklyTest, SizesFollowTheGrid) {
  // A row of fields (6) and an empty slot (10), with 2 above and 2 below.
  const Block& ifBlock = Add("if");
  EXPECT_EQ(ifBlock.heightUnitCount, 20);
  EXPECT_GE(ifBlock.widthUnitCount, 22);
  // Index 3 is the input in "F 如果 F I F 那么 F ", counting from 0; a change to the block's message
  // would move it.
  const auto& slot = *ifBlock.GetRows()[0]->GetInputFields()[3];
  EXPECT_EQ(slot.widthUnitCount, 8);
  EXPECT_EQ(slot.heightUnitCount, 6);
  EXPECT_EQ(Add("object").heightUnitCount, 8);
}

TEST_F(BlocklyTest, EachStandardBlockAloneGeneratesCodeThatCompiles) {
  // Only these blocks have their exact text checked; the others just have to compile.
  const std::map<std::string, std::string> expected{
      {"text", "\"文本\"\n"},
      {"number", "0\n"},
      {"boolean", "true\n"},
      {"object", "{}\n"},
      {"function_args_n", "(select(1, ...))\n"},
      {"Math:TwoOp", "(\"\") + (\"\")\n"},
      {"if", "if(\"\") then\n\nend\n\n"},
      {"Log:Log", "Log:Debug(\"\")\n\n"},
      {"for_array", "for \"\", \"\" in ipairs(\"\") do\n    \nend\n\n"},
  };
  const BlockSet& set = Blocks();
  // The count makes sure that the loop really sees the whole set, and has to change when a block
  // is added.
  ASSERT_EQ(set.GetAllBlocks().size(), 29u);
  for (const auto& definition : set.GetAllBlocks()) {
    // GetCode covers the whole workspace, so the previous block has to go first.
    editor_->ClearBlocks();
    Add(definition->type);
    const std::string code = editor_->GetCode().raw;
    if (expected.contains(definition->type)) {
      EXPECT_EQ(code, expected.at(definition->type)) << definition->type;
    }
    // Loop variables come from blocks plugged into the loop: typed into the empty inputs, they are
    // quoted like any literal.
    if (definition->type.starts_with("for_")) continue;
    // A value block alone is an expression: it compiles as the value of a statement.
    const std::string statement = definition->output ? "local _ = " + code : code;
    EXPECT_TRUE(script::Chunk::Compile(statement, "block")) << definition->type << ": " << code;
  }
}

TEST_F(BlocklyTest, CategoriesAreFiledWithTheirColours) {
  const auto& categories = Blocks().GetCategoryList();
  ASSERT_EQ(categories.size(), 5u);
  // Count, first and last entry together catch a block that is lost or filed out of order.
  EXPECT_EQ(categories[0].blocktypes.size(), 17u);
  EXPECT_EQ(categories[0].blocktypes.front(), "Var_Define");
  EXPECT_EQ(categories[0].blocktypes.back(), "call_function");
  EXPECT_THAT(categories[4].blocktypes, ElementsAre("Log:Log", "Log:SetLevel", "code", "comment"));
  const Block& on = Add("Event:On");
  EXPECT_EQ(on.GetDefinition().category, "事件");
  EXPECT_EQ(on.GetDefinition().color, "#d83b01");
}

TEST_F(BlocklyTest, TypedLiteralsAreQuotedAndLineBreaksEscaped) {
  Block& sum = Add("Math:TwoOp");
  auto& left = static_cast<InputValue&>(*sum.GetInputField("left"));
  left.SetValue("5");
  static_cast<InputValue&>(*sum.GetInputField("right")).SetValue("3");
  // Both numbers are quoted as texts. Running the sum still gives 8, since the script's plus sign
  // turns numeric texts into numbers.
  EXPECT_EQ(sum.GetBlockCode(), "(\"5\") + (\"3\")");
  const auto sumValue = script::Run("return " + sum.GetBlockCode(), "sum", script::NewGlobals());
  ASSERT_TRUE(sumValue);
  EXPECT_EQ(script::First(*sumValue).ToString(), "8");

  Block& textarea = Add("textarea");
  // A raw line break would end a quoted text and break the code, so it is written as \n; the tab
  // may stand as it is.
  textarea.GetInputField("field_textarea")->SetValue("a\nb\tc");
  EXPECT_EQ(textarea.GetBlockCode(), "\"a\\nb\tc\"");
  EXPECT_TRUE(script::Chunk::Compile("return " + textarea.GetBlockCode(), "t"));
  // A Windows line end comes back whole.
  textarea.GetInputField("field_textarea")->SetValue("a\r\nb");
  const auto text = script::Run("return " + textarea.GetBlockCode(), "t", script::NewGlobals());
  ASSERT_TRUE(text);
  EXPECT_EQ(script::First(*text).ToString(), "a\r\nb");
}

// Leading characters that cannot begin a name are skipped, then the run is taken up to the first
// that does not fit. Digits may follow in a variable but not in a function: "count2" gives
// "count2" and "count", "_tmp_1" gives "tmp_1" and "tmp_". Without a letter there is no result.
TEST(BlocklyValidator, KeepsTheFirstRunOfItsPattern) {
  struct Case {
    const char* text;
    std::optional<std::string> var;
    std::optional<std::string> func;
  };
  // The first entry must name its type, as the compiler cannot deduce the list's type from bare
  // braces.
  for (const Case& c : {Case{"count2", "count2", "count"},
                        {"2count", "count", "count"},
                        {"my var", "my", "my"},
                        {"_tmp_1", "tmp_1", "tmp_"},
                        {"123", std::nullopt, std::nullopt},
                        {"中文x", "x", "x"}}) {
    EXPECT_EQ(Validator::VarName(c.text), c.var) << c.text;
    EXPECT_EQ(Validator::FuncName(c.text), c.func) << c.text;
  }
}

TEST_F(BlocklyTest, ASelectStartsOnAnOptionAndVariablesListWorkspaceNames) {
  const Block& boolean = Add("boolean");
  const BlockInputField& choice = *boolean.GetInputField("field_dropdown");
  EXPECT_EQ(choice.GetLabel(), "真");
  EXPECT_EQ(choice.GetValue(), "true");
  EXPECT_EQ(Add("Math:OneOp").GetFieldValue("op"), "not");
  // A drop-down without options offers nothing, whatever its initial text.
  BlockDefinition bare{.type = "bare"};
  bare.output = BlockConnectionCheck{};
  // The initial text "x" is no option, so the value and label stay empty and the code is an empty
  // quoted text.
  bare.messages.push_back({"%1", {{.name = "s", .type = "field_select", .text = "x"}}});
  bare.ToZEM = [](const Block& b) { return b.GetValueAsString("s"); };
  editor_->DefineBlock(std::make_shared<BlockDefinition>(bare));
  const Block& empty = Add("bare");
  EXPECT_EQ(empty.GetFieldValue("s"), "");
  EXPECT_EQ(empty.GetInputField("s")->GetLabel(), "");
  EXPECT_EQ(empty.GetBlockCode(), "\"\"");

  BlockDefinition named{.type = "named"};
  named.output = BlockConnectionCheck{};
  named.messages.push_back({"%1", {{.name = "v", .type = "field_variable"}}});
  editor_->DefineBlock(std::make_shared<BlockDefinition>(named));
  Block& first = Add("named");
  EXPECT_EQ(first.GetFieldValue("v"), "var");
  first.GetInputField("v")->SetValue("b");
  Add("named").GetInputField("v")->SetValue("a");
  const auto& variable = static_cast<const FieldVariable&>(*first.GetInputField("v"));
  // The list is built from the names now in use: the default "var" is gone after both fields were
  // renamed, and the names come sorted although "b" was set first.
  EXPECT_EQ(variable.GetOptions(), (BlockOptions{{"a", "a"}, {"b", "b"}}));
}

TEST(BlocklyHelper, WritesOneElementALineAndEscapesAttributes) {
  xml::Node root{.name = "Blockly", .attr = {{"offsetX", 0}}};
  root.children.push_back({.name = "Block", .attr = {{"type", "a\n\t\"<&"}}});
  // Line break and tab are written as numeric references because an XML parser turns raw ones in
  // attributes into spaces, and the text would not come back whole.
  EXPECT_EQ(Helper::Node2XmlString(root, true, false),
            "\n<Blockly offsetX=\"0\">\n\t<Block type=\"a&#10;&#9;&quot;&lt;&amp;\"/>\n</Blockly>");
  const auto back = Helper::XmlString2Node(Helper::Node2XmlString(root, true, false));
  ASSERT_TRUE(back);
  // Parsing yields a node around the document, so the root element is reached as its child.
  EXPECT_EQ(back->Child("Blockly")->Child("Block")->attr["type"], "a\n\t\"<&");
  EXPECT_FALSE(Helper::XmlString2Node("<a><b></a>"));
}

TEST_F(BlocklyTest, TheFormatterIndentsAndKeepsTheFinalLineBreak) {
  // Each level adds four spaces, so the 1 inside the table gets eight. Lines are neither split nor
  // joined: the closing brace stays behind the 1.
  const auto pretty = script::FormatCode("if(true) then\nlocal a = {\n1}\nend\n");
  ASSERT_TRUE(pretty);
  EXPECT_EQ(*pretty, "if(true) then\n    local a = {\n        1}\nend\n");
  // Code that does not parse, here an if without its end, gives no result rather than
  // half-formatted text.
  EXPECT_FALSE(script::FormatCode("if true then"));
}

}  // namespace
}  // namespace tovimar::ruz::blockly

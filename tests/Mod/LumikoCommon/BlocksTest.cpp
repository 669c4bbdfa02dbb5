#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/ModBlocks.h"
#include "Mod/LumikoCommon/code/blockly/BlocklyManager.h"
#include "Mod/LumikoCommon/code/blockly/Lumiko.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"
#include "host/core/Filters.h"
#include "tests/Mod/LumikoCommon/LumikoCommonTest.h"

namespace tovimar::lumiko_common {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class BlocksTest : public LumikoCommonTest {
 protected:
  void SetUp() override {
    LumikoCommonTest::SetUp();
    Use<BlocklyManager>().init();
  }

  static void Employee(const Value& flag) {
    Use<host::UserRecord>().info = std::make_shared<Value>(Record{{"is_employee", flag}});
  }

  /// The category names that the editor ends up with, and the definitions it is handed.
  static std::pair<std::vector<std::string>, std::size_t> AskAsTheEditor() {
    const ruz::blockly::BlockSet added = ruz::blockly::AskMods({{.name = "Var"}});
    std::vector<std::string> names;
    for (const auto& category : added.categories) names.push_back(category.text);
    return {names, added.blocks.size()};
  }

  /// What a definition writes for its inputs' defaults, or for the values given.
  static std::string Generate(const Value& definition, const Record& given = {}) {
    Record values = given;
    for (const std::string_view line : {"arg0", "arg1"}) {
      for (const Value& input : definition[line].Items()) {
        const std::string name = input["name"].TextOr();
        if (values.Contains(name)) continue;
        const Value& options = input["options"];
        values.Set(name, options.IsNil() ? input["text"] : options.At(0).At(1));
      }
    }
    const Value read = MakeFunction([values](Args a) { return values[a[0].TextOr()]; });
    return definition["ToZEM"]
        .Call({Record{{"getFieldValue", read}, {"getFieldAsString", read}}})
        .TextOr();
  }

  static const Value& Definition(std::string_view type) {
    for (const Value& definition : Lumiko::GetCmds()) {
      if (definition["type"].TextOr() == type) return definition;
    }
    throw std::out_of_range(std::string(type));
  }
};

TEST_F(BlocksTest, OnlyStaffSeeTheCategoryOnceAndTheDefinitionsEachTime) {
  for (const Value& flag : {Value(0), Value(true), Value("yes"), Value()}) {
    Employee(flag);
    EXPECT_EQ(AskAsTheEditor(), std::pair(std::vector<std::string>{}, std::size_t{0})) << flag;
  }
  Employee("1");
  EXPECT_EQ(AskAsTheEditor(), std::pair(std::vector<std::string>{"定制"}, std::size_t{27}));
  // The mod adds its category once a run; the editor keeps it for the editors opened later.
  Employee(1);
  EXPECT_EQ(host::ApplyFilters("TovimarCodeBlocklyCategories", {List()}), Value(List()));
  EXPECT_EQ(AskAsTheEditor(), std::pair(std::vector<std::string>{"定制"}, std::size_t{27}));
  EXPECT_EQ(host::ApplyFilters("TovimarCodeBlocklyAppendDefinitions", {Value()}), Value());

  const ruz::blockly::BlockSet added = ruz::blockly::AskMods({});
  ASSERT_EQ(added.categories.size(), 1U);
  EXPECT_EQ(added.categories[0].blocktypes.size(), 22U) << "the value blocks stay out of the list";
}

TEST_F(BlocksTest, TheListHasItsOrderAndTheEditorTakesItsShape) {
  std::vector<std::string> types;
  for (const Value& definition : Lumiko::GetCmds()) types.push_back(definition["type"].TextOr());
  ASSERT_EQ(types.size(), 27U);
  EXPECT_EQ(types[2], "answerType");
  EXPECT_EQ(types[11], "behavior_type1");
  EXPECT_EQ(types[26], "useProperty");

  const auto submit = ruz::blockly::DefinitionFromRecord(Definition("submitAnswer"));
  ASSERT_EQ(submit->messages.size(), 2U);
  EXPECT_EQ(submit->messages[0].args[1].shadowType, "answerType");
  EXPECT_EQ(submit->messages[1].args[2].text, "0");
  EXPECT_TRUE(submit->previousStatement && submit->nextStatement && !submit->output);
  const auto choice = ruz::blockly::DefinitionFromRecord(Definition("progressType"));
  EXPECT_TRUE(choice->output.has_value());
  EXPECT_EQ(choice->messages[0].args[0].options.size(), 5U);

  // In the editor an input whose default is a drop-down block offers that drop-down.
  Employee(1);
  for (const auto& definition : ruz::blockly::AskMods({}).blocks) {
    if (definition->type != "setLearnRecords") continue;
    const auto& category = definition->messages[0].args[0];
    EXPECT_EQ(category.type, "field_dropdown");
    EXPECT_EQ(category.options.at(1), (ruz::blockly::BlockOption{"结束", "2"}));
    EXPECT_EQ(category.text, "1");
  }
}

TEST_F(BlocksTest, DefaultsGenerateCallsThatCompile) {
  EXPECT_EQ(Generate(Definition("submitAnswer")), "submitAnswer(1,true,10,1,0)\n");
  EXPECT_EQ(Generate(Definition("setLearnRecords"),
                     {{"category", "2"}, {"current_node", "3"}, {"total_node", "4.7"}}),
            "setLearnRecords(2,3,4)\n");
  EXPECT_EQ(Generate(Definition("shareType"), {{"value", "image"}}), "image");
  EXPECT_EQ(Generate(Definition("groupTransmit")), "groupTransmit(\"~1,~0,~0\", 1)\n");
  EXPECT_EQ(Generate(Definition("share")), "share(\"text\",\"text\")\n");

  // A quote, a backslash or a line break stays inside the text.
  const std::string nasty = "a\"); os.exit(\"\\\nb";
  const std::string shared = Generate(Definition("share"), {{"options", nasty}});
  const std::string created = Generate(Definition("createUser"), {{"nickname", nasty}});
  for (const std::string& code : {shared, created}) {
    const auto chunk = script::Chunk::Compile(code, "generated");
    ASSERT_TRUE(chunk) << code;
  }
  EXPECT_EQ(shared, "share(\"text\",\"a\\\"); os.exit(\\\"\\\\\\nb\")\n");

  for (const Value& definition : Lumiko::GetCmds()) {
    if (!definition["funcName"].IsString()) continue;
    const std::string code = Generate(definition);
    EXPECT_TRUE(script::Chunk::Compile(code, "generated")) << code;
    EXPECT_TRUE(script::Chunk::Compile(definition["examples"].At(0)["code"].TextOr(), "example"))
        << definition["type"].TextOr();
  }
}

}  // namespace
}  // namespace tovimar::lumiko_common

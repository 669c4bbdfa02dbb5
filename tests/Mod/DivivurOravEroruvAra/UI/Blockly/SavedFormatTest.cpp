#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Helper.h"
#include "tests/Mod/DivivurOravEroruvAra/UI/Blockly/BlocklyFixture.h"

// A saved workspace is a user's file: what is written must read back to the same workspace, and
// the text written as it goes must stay the text of the workspace's tree.

namespace tovimar::ruz::blockly {
namespace {

/// Texts a user may type or a stored file may hold. No NUL: XML cannot carry one.
const std::array<std::string, 22> kTexts = {
    "",
    "   ",
    "plain",
    "&",
    "a&amp;b",
    "<tag>",
    "\"double\" 'single'",
    "]]>",
    "<![CDATA[x]]>",
    "<!-- not a comment -->",
    "&#10;",
    "line\nbreak",
    "cr\r\nlf",
    "\ttab",
    "\x01\x1f",
    "\x7f",
    "\xff\xfe not UTF-8",
    "\xed\xa0\x80",
    "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80",
    "%1 %2",
    std::string(300, 'w'),
    " leading and trailing ",
};

/// Random workspaces built from the editor's own definitions, with hostile texts, junk the loader
/// must leave out, parts in any order and chains deeper than the indentation goes.
class WorkspaceMaker {
 public:
  explicit WorkspaceMaker(unsigned seed) : rng_(seed) {
    for (const BlockSet* set : {&Blocks(), &VueBlocks()}) {
      for (const auto& definition : set->GetAllBlocks()) Add(definition.get());
    }
    for (const auto& definition : blocks::Unfiled()) Add(definition.get());
  }

  std::string Workspace() {
    std::string text = "<Blockly offsetX=\"" + Number() + "\" offsetY=\"" + Number() + "\">";
    const int tops = Below(5);
    for (int i = 0; i < tops; ++i) {
      text += Chance(4) ? Block(true, 3) : Chain(3);
      if (Chance(8)) text += Junk();
    }
    text += "</Blockly>";
    return Chance(5) ? "<doc>" + Junk() + text + "<Blockly><Block type=\"if\"/></Blockly></doc>"
                     : text;
  }

 private:
  void Add(const BlockDefinition* definition) {
    if (definition->output) values_.push_back(definition);
    if (definition->previousStatement) statements_.push_back(definition);
  }

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int oneIn) { return Below(oneIn) == 0; }
  const std::string& Text() { return kTexts[Below(static_cast<int>(kTexts.size()))]; }
  std::string Attr(std::string_view name, std::string_view value) {
    return " " + std::string(name) + "=\"" + xml::Escape(value) + "\"";
  }
  std::string Number() {
    static constexpr std::array<const char*, 8> kNumbers = {"0",   "-7",          "12",   "4096",
                                                            "1e9", "-2147483649", "2.75", "x"};
    return kNumbers[Below(static_cast<int>(kNumbers.size()))];
  }
  std::string Junk() {
    static constexpr std::array<const char*, 6> kJunk = {
        "<Block type=\"no such type\"/>",
        "<Field name=\"no such part\" value=\"v\"/>",
        "stray text",
        "<!-- a comment -->",
        "<![CDATA[<Block type=\"if\"/>]]>",
        "<Other/>"};
    return kJunk[Below(static_cast<int>(kJunk.size()))];
  }

  std::string Chain(int depth) {
    // Now and then a chain past the indentation's cap.
    const int length = Chance(6) ? 40 : 1 + Below(4);
    std::string open, close;
    for (int i = 0; i < length; ++i) {
      std::string block = Block(false, depth);
      // The next block is the element's last child; the closing tag waits for it.
      block.resize(block.size() - std::string_view("</Block>").size());
      open += block;
      close += "</Block>";
    }
    return open + close;
  }

  std::string Block(bool value, int depth) {
    const auto& pool = value ? values_ : statements_;
    const BlockDefinition& definition = *pool[Below(static_cast<int>(pool.size()))];
    std::string text = "<Block" + Attr("type", definition.type);
    if (!Chance(4)) text += " leftUnitCount=\"" + Number() + "\" topUnitCount=\"" + Number() + "\"";
    text += ">";
    std::vector<std::string> children;
    for (const BlockMessage& message : definition.messages) {
      for (const BlockArgument& argument : message.args) {
        if (Chance(4)) continue;
        const bool input = argument.type.starts_with("input_");
        if (argument.type == "input_dummy") continue;
        std::string child = std::string(input ? "<Input" : "<Field") + Attr("name", argument.name);
        if (!Chance(3)) child += Attr("label", Text());
        if (!Chance(3)) child += Attr("value", Text());
        child += ">";
        if (input && depth > 0 && Chance(2)) {
          child += argument.type == "input_statement" ? Chain(depth - 1) : Block(true, depth - 1);
        }
        child += input ? "</Input>" : "</Field>";
        children.push_back(std::move(child));
      }
    }
    if (Chance(6)) children.push_back(Junk());
    std::ranges::shuffle(children, rng_);
    for (const std::string& child : children) text += child;
    return text + "</Block>";
  }

  std::mt19937 rng_;
  std::vector<const BlockDefinition*> values_;
  std::vector<const BlockDefinition*> statements_;
};

/// The same elements, names, attribute texts and order; texts between elements are not compared.
bool SameElements(const xml::Node& a, const xml::Node& b) {
  std::vector<std::pair<const xml::Node*, const xml::Node*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (x->name != y->name || x->attr.size() != y->attr.size()) return false;
    auto ya = y->attr.begin();
    for (const auto& [name, value] : x->attr) {
      if (name != ya->first || value.ToString() != ya->second.ToString()) return false;
      ++ya;
    }
    std::vector<const xml::Node*> xs, ys;
    for (const xml::Node& child : x->children) {
      if (child.IsElement()) xs.push_back(&child);
    }
    for (const xml::Node& child : y->children) {
      if (child.IsElement()) ys.push_back(&child);
    }
    if (xs.size() != ys.size()) return false;
    for (std::size_t i = 0; i < xs.size(); ++i) pending.emplace_back(xs[i], ys[i]);
  }
  return true;
}

TEST_F(BlocklyTest, GeneratedWorkspacesSaveAsTheirTreeAndLoadBackUnchanged) {
  for (unsigned seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    WorkspaceMaker maker(seed);
    editor_->LoadFromXmlNodeText(maker.Workspace());
    // Each structure is laid out as it is read, as laying it out afterwards would.
    for (const BlockPtr& top : editor_->GetBlocks()) {
      const auto asLoaded = Geometry(*top);
      top->UpdateLayout();
      ASSERT_EQ(Geometry(*top), asLoaded);
    }

    const std::string saved = editor_->SaveToXmlNodeText();
    xml::Node tree = editor_->SaveToXmlNode();
    ASSERT_EQ(saved, Helper::Node2XmlString(tree, true, false));
    // Every attribute reads back as the text it was.
    auto reread = Helper::XmlString2Node(saved);
    ASSERT_TRUE(reread);
    const xml::Node* root = reread->Child("Blockly");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(SameElements(*root, tree));
    Helper::Dismantle(*reread);

    // Each structure lays out in turn as measuring it first and placing it then would.
    for (const xml::Node& element : tree.children) {
      const BlockPtr inTurn = editor_->GetBlockInstanceByXmlNode(element);
      const BlockPtr measuredFirst = editor_->GetBlockInstanceByXmlNode(element);
      ASSERT_TRUE(inTurn && measuredFirst);
      inTurn->UpdateLayout();
      measuredFirst->UpdateWidthHeightUnitCount();
      measuredFirst->UpdateLeftTopUnitCount();
      ASSERT_EQ(Geometry(*inTurn), Geometry(*measuredFirst));
    }
    Helper::Dismantle(tree);

    const std::string code = editor_->GetCode().raw;
    editor_->LoadFromXmlNodeText(saved);
    ASSERT_EQ(editor_->SaveToXmlNodeText(), saved);
    ASSERT_EQ(editor_->GetCode().raw, code);
  }
}

TEST_F(BlocklyTest, EveryTextOfAFieldOrInputComesBackFromItsFile) {
  BlockDefinition holder{.type = "Test:Holder"};
  holder.previousStatement = BlockConnectionCheck{};
  holder.nextStatement = BlockConnectionCheck{};
  holder.messages.push_back(
      {"%1 %2", {{.name = "f", .type = "field_input"}, {.name = "v", .type = "input_value"}}});
  holder.ToZEM = [](const Block&) { return std::string(); };
  editor_->DefineBlock(std::make_shared<BlockDefinition>(holder));
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(testing::PrintToString(text));
    editor_->ClearBlocks();
    Block& block = Add("Test:Holder");
    for (const char* name : {"f", "v"}) {
      block.GetInputField(name)->SetValue(text);
      block.GetInputField(name)->SetLabel(text + "!");
    }
    editor_->LoadFromXmlNodeText(editor_->SaveToXmlNodeText());
    ASSERT_EQ(editor_->GetBlocks().size(), 1u);
    for (const char* name : {"f", "v"}) {
      const BlockInputField& part = *editor_->GetBlocks()[0]->GetInputField(name);
      EXPECT_EQ(part.GetValue(), text);
      EXPECT_EQ(part.GetLabel(), text + "!");
    }
  }
}

// A part reads its validator from its block's definition; a definition replaced under the same type
// leaves the blocks made from the old one with the old one.
TEST_F(BlocklyTest, ABlockKeepsItsDefinitionsValidatorWhenTheTypeIsDefinedAgain) {
  const auto define = [&](std::string suffix) {
    BlockDefinition definition{.type = "Test:Checked"};
    definition.output = BlockConnectionCheck{};
    BlockArgument argument{.name = "n", .type = "field_input"};
    argument.validator.function = [suffix](const std::string& typed) {
      return std::optional(typed + suffix);
    };
    definition.messages.push_back({"%1", {argument}});
    definition.ToZEM = [](const Block& b) { return b.GetFieldValue("n"); };
    editor_->DefineBlock(std::make_shared<BlockDefinition>(std::move(definition)));
  };
  define("-old");
  Block& old = Add("Test:Checked");
  define("-new");
  Block& fresh = Add("Test:Checked", 10, 60);
  old.GetInputField("n")->CommitEdit("a");
  fresh.GetInputField("n")->CommitEdit("b");
  EXPECT_EQ(old.GetFieldValue("n"), "a-old");
  EXPECT_EQ(fresh.GetFieldValue("n"), "b-new");
}

}  // namespace
}  // namespace tovimar::ruz::blockly

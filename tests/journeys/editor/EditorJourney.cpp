#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "engine/fs/Files.h"
#include "engine/gui/Screen.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"
#include "host/core/GameLogic.h"
#include "tests/support/app/Journey.h"
#include "tests/support/vudod/Shortcuts.h"

namespace tovimar::test {
namespace {

using ruz::blockly::Block;
using ruz::blockly::Blockly;
using ruz::blockly::BlockPtr;
using testing::HasSubstr;

constexpr std::string_view kPage = "%ui%/Blockly/Pages/Blockly.html";

class EditorJourney : public Journey {
 protected:
  EditorJourney() : app_(Start()) {
    app_.Activate();
    EnterWorld(CreateWorld("blocks"));
    world_ = host::GameLogic::GetWorldDirectory();
  }

  /// Opens the editor as a person does and finds it on the page.
  Blockly& Open() {
    app_.Command("/ruz blockly");
    app_.Until("图块编程");
    const auto page = ruz::ui::Page::FindFixedPage(kPage);
    EXPECT_TRUE(page);
    auto* editor = dynamic_cast<Blockly*>(page->GetElementById("blockly").get());
    EXPECT_NE(editor, nullptr);
    return *editor;
  }

  static gui::Screen& Screen() { return Use<gui::Screen>(); }

  /// The screen point of a point in units on the editor's workspace.
  static gui::Point OnWorkspace(const Blockly& editor, double left, double top) {
    return Corner(editor) + gui::Point{editor.offsetX + left * 4, editor.offsetY + top * 4};
  }
  static gui::Point Corner(const Blockly& editor) {
    return editor.GetScreenPos() + (editor.GetContentGeometry().Position() - editor.GetPosition());
  }
  /// A point inside the top band of a block on the toolbox, on the screen.
  static gui::Point OnPalette(const Blockly& editor, const Block& block) {
    return Corner(editor) +
           gui::Point{(block.leftUnitCount + 3) * 4.0, (block.topUnitCount + 1) * 4.0 + 2};
  }

  /// Presses, moves in a few steps with the button held, and releases.
  void Drag(gui::Point from, gui::Point to) {
    Screen().MoveMouse(from);
    Screen().PressMouse();
    // A person's hand starts slowly: a drag begins only while the pointer is still on what it took.
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    for (const double pixels : {2.0, 4.0, 6.0}) {
      if (length <= pixels) break;
      Screen().MoveMouse(
          {from.x + (to.x - from.x) * pixels / length, from.y + (to.y - from.y) * pixels / length});
    }
    constexpr int kSteps = 12;
    for (int step = 1; step <= kSteps; ++step) {
      const double t = static_cast<double>(step) / kSteps;
      Screen().MoveMouse({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    Screen().ReleaseMouse();
    app_.Advance(50ms);
  }

  /// Shows the category of a palette block, and scrolls until the block is wholly in view.
  const Block& Reveal(Blockly& editor, const std::string& type) {
    auto& toolbox = editor.GetToolBox();
    const auto& categories = toolbox.GetCategoryList();
    for (std::size_t i = 0; i < categories.size(); ++i) {
      const auto& types = categories[i].blocktypes;
      if (std::ranges::find(types, type) == types.end()) continue;
      Screen().Click(Corner(editor) + gui::Point{40, i * 80.0 + 40});
    }
    const BlockPtr* found = nullptr;
    for (const BlockPtr& block : toolbox.GetPaletteBlocks()) {
      if (block->GetType() == type) found = &block;
    }
    EXPECT_NE(found, nullptr) << type;
    const double bottom = editor.GetContentGeometry().height / 4;
    for (int notch = 0;
         notch < 60 && (*found)->topUnitCount + (*found)->heightUnitCount > bottom - 4; ++notch) {
      Screen().MoveMouse(Corner(editor) + gui::Point{200, 300});
      Screen().TurnWheel(-1);
    }
    return **found;
  }

  /// Drags a new block of a type out of the toolbox to a point of the workspace, in units.
  Block& DragOut(Blockly& editor, const std::string& type, double left, double top) {
    const Block& palette = Reveal(editor, type);
    const std::size_t before = editor.GetBlocks().size();
    Drag(OnPalette(editor, palette), OnWorkspace(editor, left + 3, top + 1) + gui::Point{0, 2});
    EXPECT_GE(editor.GetBlocks().size(), before) << type;
    return *editor.GetCurrentBlock();
  }

  App& app_;
  fs::Path world_;
};

TEST_F(EditorJourney, AProgramIsBuiltByHandSavedAndReopened) {
  Blockly& editor = Open();
  app_.Shot("editor-empty");
  Block& ifBlock = DragOut(editor, "if", 140, 20);
  ASSERT_EQ(ifBlock.GetType(), "if");
  const auto* condition = ifBlock.GetInputField("input_value");
  Block& boolean =
      DragOut(editor, "boolean", condition->leftUnitCount + 1, condition->topUnitCount);
  EXPECT_EQ(boolean.GetType(), "boolean");
  ASSERT_NE(condition->GetNextBlock(), nullptr);
  const auto* slot = ifBlock.GetInputField("input_statement");
  Block& log = DragOut(editor, "Log:Log", slot->leftUnitCount, slot->topUnitCount);
  ASSERT_EQ(slot->GetNextBlock(), &log);
  ASSERT_EQ(editor.GetBlocks().size(), 1u);

  // The empty value slot is edited in place.
  const auto* value = log.GetInputField("value");
  Screen().Click(OnWorkspace(editor, value->leftUnitCount + 3, value->topUnitCount + 3));
  ASSERT_TRUE(value->IsEdit());
  app_.Shot("editor-editing");
  for (const char c : std::string_view("hello")) Screen().CommitText(std::string(1, c));
  app_.Key("Return");
  ASSERT_FALSE(value->IsEdit());
  app_.Shot("editor-program");

  const std::string code = editor.GetCode().raw;
  EXPECT_EQ(code, "if(true) then\nLog:Debug(\"hello\")\n\nend\n\n");
  ASSERT_TRUE(fs::CreateFolder(world_ / "blockly"));
  ASSERT_TRUE(fs::WriteFile(world_ / "blockly/index.xml", editor.SaveToXmlNodeText()));

  app_.Click("close");
  Blockly& reopened = Open();
  const auto saved = fs::ReadFile(world_ / "blockly/index.xml");
  ASSERT_TRUE(saved);
  reopened.LoadFromXmlNodeText(*saved);
  EXPECT_EQ(reopened.GetCode().raw, code);

  // The code runs, with a log that records what it is given.
  List logged;
  const auto globals = script::NewGlobals();
  globals->Set(
      "Log",
      Record{{"Debug", MakeFunction([&](Args arguments) { logged.push_back(arguments[1]); })}});
  ASSERT_TRUE(script::Run(code, "index", globals));
  EXPECT_EQ(logged, List{"hello"});
}

TEST_F(EditorJourney, AChainIsEditedWithTheMouseAndTheKeyboard) {
  Blockly& editor = Open();
  Block& first = DragOut(editor, "Var_Define", 140, 20);
  Block& second = DragOut(editor, "Var_Set", 140, 20 + first.heightUnitCount);
  ASSERT_EQ(first.GetNextBlock(), &second);
  // Dropped over the joint, a third block goes in between.
  Block& inserted = DragOut(editor, "Log:SetLevel", 140, 20 + first.heightUnitCount - 1);
  EXPECT_EQ(first.GetNextBlock(), &inserted);
  EXPECT_EQ(inserted.GetNextBlock(), &second);

  const auto* slot = first.GetInputField("varvalue");
  Block& number = DragOut(editor, "number", slot->leftUnitCount + 1, slot->topUnitCount);
  ASSERT_EQ(slot->GetNextBlock(), &number);
  Block& text = DragOut(editor, "text", slot->leftUnitCount + 1, slot->topUnitCount);
  EXPECT_EQ(slot->GetNextBlock(), &text);
  EXPECT_EQ(editor.GetBlocks().front().get(), &number);

  // The displaced number lies beneath the text that took its place. The text, dragged out of its
  // slot onto the toolbox, is gone; the number is free.
  Drag(OnWorkspace(editor, text.leftUnitCount + 2, text.topUnitCount + 1) + gui::Point{0, 2},
       Corner(editor) + gui::Point{200, 400});
  EXPECT_EQ(slot->GetNextBlock(), nullptr);
  ASSERT_EQ(editor.GetBlocks().size(), 2u);

  // The background pans in steps of four pixels.
  Drag(OnWorkspace(editor, 250, 120), OnWorkspace(editor, 250, 120) + gui::Point{23, 10});
  EXPECT_EQ(editor.offsetX, 20);
  EXPECT_EQ(editor.offsetY, 8);

  // A click makes the last block current, and Ctrl+V pastes a fresh one beside it.
  Screen().Click(OnWorkspace(editor, second.leftUnitCount + 2, second.topUnitCount + 1) +
                 gui::Point{0, 2});
  ASSERT_EQ(editor.GetCurrentBlock(), &second);
  app_.Key("ctrl+v");
  ASSERT_EQ(editor.GetBlocks().size(), 3u);
  app_.Shot("editor-chain");

  const std::string xml = editor.SaveToXmlNodeText();
  EXPECT_THAT(xml, HasSubstr("<Blockly offsetX=\"20\" offsetY=\"8\">"));
  EXPECT_THAT(xml, HasSubstr("type=\"Log:SetLevel\""));
  EXPECT_THAT(
      xml,
      HasSubstr("<Block type=\"number\" leftUnitCount=\"192\" topUnitCount=\"22\">\n\t\t<Field "
                "name=\"field_number\" label=\"0\" value=\"0\"/>"));
  const gui::Image picture = Screen().Frame();
  const gui::Point inside = OnWorkspace(editor, first.leftUnitCount + 1, first.topUnitCount + 4);
  EXPECT_EQ(picture.At(static_cast<int>(inside.x), static_cast<int>(inside.y)),
            gui::Color::Parse("#0078d7"));
}

TEST_F(EditorJourney, ALongTextIsEditedInItsDialogAndADeletedBlockIgnoresIt) {
  Blockly& editor = Open();
  Block& block = DragOut(editor, "textarea", 150, 40);
  const auto* field = block.GetInputField("field_textarea");
  const auto open = [&] {
    Screen().Click(OnWorkspace(editor, field->leftUnitCount + 3, field->topUnitCount + 3));
    app_.Until("多行文本编辑");
  };
  open();
  app_.Shot("editor-textarea");
  app_.Type("text", "first\nsecond");
  app_.Click("confirm");
  EXPECT_EQ(field->GetValue(), "first\nsecond");
  EXPECT_EQ(editor.GetCode().raw, "\"first\\nsecond\"\n");

  // The block goes while its dialog is open; confirming then changes nothing.
  open();
  editor.ClearBlocks();
  app_.Click("confirm");
  EXPECT_TRUE(editor.GetBlocks().empty());
}

TEST_F(EditorJourney, EveryStandardBlockDroppedAloneGeneratesCodeThatCompiles) {
  Blockly& editor = Open();
  for (const auto& definition : ruz::blockly::Blocks().GetAllBlocks()) {
    editor.ClearBlocks();
    Block& block = DragOut(editor, definition->type, 150, 40);
    ASSERT_EQ(block.GetType(), definition->type);
    const std::string code = editor.GetCode().raw;
    if (definition->type.starts_with("for_")) continue;  // its loop variables are plugged in
    const std::string statement = definition->output ? "local _ = " + code : code;
    EXPECT_TRUE(script::Chunk::Compile(statement, definition->type)) << code;
  }
  app_.Shot("editor-last-block");
}

}  // namespace
}  // namespace tovimar::test

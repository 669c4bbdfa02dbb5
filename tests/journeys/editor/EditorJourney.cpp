#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Pages/FileManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Sandbox/Sandbox.h"
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "engine/fs/Files.h"
#include "engine/fs/Zip.h"
#include "engine/gui/Screen.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockTypes.h"
#include "host/blocks/UndoManager.h"
#include "host/core/GameLogic.h"
#include "host/online/UserRecord.h"
#include "host/view/SelectionManager.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"
#include "tests/journeys/lumiko/Shots.h"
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
    worldPath_ = CreateWorld("blocks");
    EnterWorld(worldPath_);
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

  /// A world that comes as an archive, with a workspace file of its own.
  fs::Path PackedWorld() {
    const std::string folder = CreateWorld("packed");
    zip::Writer archive;
    EXPECT_TRUE(archive.AddTree(folder, "packed/"));
    archive.Add("packed/blockly/shipped.xml", "<Blockly offsetX=\"0\" offsetY=\"0\"/>");
    const fs::Path packed = host::NormalWorldPath(folder).parent_path() / "packed.zip";
    EXPECT_TRUE(archive.Save(packed));
    EXPECT_TRUE(fs::RemoveFolder(folder));
    return packed;
  }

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

  /// Clicks a field or an empty value slot, types the text and ends with Return.
  void EditField(Blockly& editor, const ruz::blockly::BlockInputField& field,
                 std::string_view text) {
    Screen().Click(OnWorkspace(editor, field.leftUnitCount + 3, field.topUnitCount + 3));
    ASSERT_TRUE(field.IsEdit());
    app_.Key("Ctrl+A");
    for (const char c : text) Screen().CommitText(std::string(1, c));
    app_.Key("Return");
  }

  App& app_;
  std::string worldPath_;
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
  ShotsAtBothSizes(app_, "editor-program");

  const std::string code = editor.GetCode().raw;
  EXPECT_EQ(code, "if(true) then\nLog:Debug(\"hello\")\n\nend\n\n");
  app_.Click("save");
  EXPECT_THAT(app_.notices, testing::Contains("保存成功"));
  app_.notices.clear();
  const auto saved = fs::ReadFile(world_ / "blockly/index.xml");
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, editor.SaveToXmlNodeText());

  app_.Click("close");
  Blockly& reopened = Open();
  EXPECT_EQ(reopened.GetCode().raw, code);

  // The code runs in the block sandbox, whose log records what it is given.
  EXPECT_EQ(Use<ruz::blockly::sandbox::Sandbox>().ExecCode(code), "[DEBUG] hello\n");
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

// The editor covers the world. Its own keys act on its blocks; the world's edit keys, which it
// leaves alone, reach no block or selection of the world behind it, where nobody sees them act.
TEST_F(EditorJourney, TheWorldsEditKeysChangeNothingBehindTheEditor) {
  constexpr host::BlockPos kPlaced{19203, 5, 19202};
  host::BlockEngine& blocks = Use<host::BlockEngine>();
  host::SelectionManager& selection = Use<host::SelectionManager>();
  ASSERT_TRUE(Use<host::UndoManager>().Apply({{kPlaced, {host::block_id::kColorBlock}}}));
  selection.SelectBlock(kPlaced);

  Blockly& editor = Open();
  Block& first = DragOut(editor, "Var_Define", 140, 20);
  Screen().Click(OnWorkspace(editor, first.leftUnitCount + 2, first.topUnitCount + 1) +
                 gui::Point{0, 2});
  app_.Key("ctrl+v");
  EXPECT_EQ(editor.GetBlocks().size(), 2u) << "the editor's paste";
  app_.Key("delete");
  EXPECT_EQ(editor.GetBlocks().size(), 1u) << "the editor's delete";
  for (const char* key : {"ctrl+c", "ctrl+d", "ctrl+z", "ctrl+y", "delete"}) {
    app_.Key(key);
    EXPECT_EQ(blocks.GetBlockId(kPlaced), host::block_id::kColorBlock) << key;
    EXPECT_EQ(selection.CountSelected(), 1u) << key;
    EXPECT_FALSE(selection.HasCopy()) << key;
  }

  // Closed, it leaves them to the world again.
  app_.Click("close");
  app_.Key("ctrl+z");
  EXPECT_EQ(blocks.GetBlockId(kPlaced), 0);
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

/// Workspaces with the file page, and a world whose block code runs when it loads.
TEST_F(EditorJourney, TwoWorkspaceFilesRunWhenTheWorldLoadsWithTheSandboxOn) {
  Blockly& editor = Open();
  // index.xml logs first.
  Block& first = DragOut(editor, "Log:Log", 140, 20);
  EditField(editor, *first.GetInputField("value"), "first");
  app_.Click("save");
  EXPECT_THAT(app_.notices, testing::Contains("保存成功"));
  app_.notices.clear();
  // An edit after the save is kept when another file is opened.
  DragOut(editor, "Var_Define", 300, 100);

  // ready.xml, made on the file page, logs "hi" at INFO once every file has run.
  app_.Click("files");
  app_.Until("工作区文件");
  app_.Type("filename", "../escape");
  app_.Click("new");
  app_.Until("文件名不能包含 / 或 \\");
  app_.Type("filename", "ready");
  app_.Click("new");
  app_.Until("ready.xml");
  ShotsAtBothSizes(app_, "file-manager");
  app_.Click("open_ready.xml");
  EXPECT_TRUE(editor.GetBlocks().empty());
  const auto index = fs::ReadFile(world_ / "blockly/index.xml");
  ASSERT_TRUE(index);
  EXPECT_THAT(*index, HasSubstr("Var_Define"));
  app_.Click("close");

  Block& on = DragOut(editor, "Event:On", 140, 20);
  EditField(editor, *on.GetInputField("msgname"), "__ready__");
  const auto* body = on.GetInputField("msgcode");
  Block& log = DragOut(editor, "Log:Log", body->leftUnitCount, body->topUnitCount);
  ASSERT_EQ(body->GetNextBlock(), &log);
  const auto* level = log.GetInputField("level");
  Screen().Click(OnWorkspace(editor, level->leftUnitCount + 2, level->topUnitCount + 3));
  app_.Advance(50ms);
  // The list opens below the field; "信息" is its second row.
  Screen().Click(
      OnWorkspace(editor, level->leftUnitCount + 5, level->topUnitCount + level->heightUnitCount) +
      gui::Point{0, 35});
  app_.Advance(50ms);
  ASSERT_EQ(level->GetValue(), "Info");
  EditField(editor, *log.GetInputField("value"), "hi");
  app_.Shot("editor-ready");
  EXPECT_THAT(editor.GetCode().raw, HasSubstr("Log:Info(\"hi\")"));
  app_.Click("save");
  EXPECT_THAT(app_.notices, testing::Contains("保存成功"));
  app_.notices.clear();
  EXPECT_TRUE(fs::Exists(world_ / "blockly/ready.xml"));
  EXPECT_FALSE(fs::Exists(world_ / "escape.xml"));

  // Off by default: entering the world again runs nothing.
  EnterWorld(worldPath_);
  EXPECT_EQ(Use<ruz::blockly::sandbox::Sandbox>().GetG().GetLog().GetText(), "");

  app_.environment.settings["blockly_sandbox"] = "true";
  app_.Restart();
  EnterWorld(worldPath_);
  const std::string logged = Use<ruz::blockly::sandbox::Sandbox>().GetG().GetLog().GetText();
  EXPECT_THAT(logged, HasSubstr("[INFO] hi\n"));
  EXPECT_THAT(logged, HasSubstr("[DEBUG] first\n"));
}

/// A world that comes as an archive is unpacked into a folder that goes when the world closes; its
/// programs are kept elsewhere, beginning with those the archive brings.
TEST_F(EditorJourney, AProgramSavedInAnArchivedWorldOutlivesTheWorldAndARestart) {
  const fs::Path packed = PackedWorld();
  EnterWorld(packed.string());
  ASSERT_TRUE(Use<host::WorldCommon>().IsArchive());

  Blockly& editor = Open();
  Block& log = DragOut(editor, "Log:Log", 140, 20);
  EditField(editor, *log.GetInputField("value"), "kept");
  const std::string code = editor.GetCode().raw;
  app_.Click("save");
  EXPECT_THAT(app_.notices, testing::Contains("保存成功"));
  app_.Click("close");

  const auto reopen = [&] {
    EnterWorld(packed.string());
    Blockly& again = Open();
    EXPECT_EQ(again.GetCode().raw, code);
    app_.Click("files");
    app_.Until("工作区文件");
    EXPECT_TRUE(app_.Shows("shipped.xml"));
    app_.Click("close");
    app_.Click("close");
  };
  // Another world in between, then the same world again; then after a restart.
  EnterWorld(worldPath_);
  reopen();
  app_.Restart();
  reopen();
}

/// Two users of one machine keep their own programs of an archived world. Each starts with what was
/// saved there before the users had folders of their own, which is also where a program saved
/// while nobody is signed in goes.
TEST_F(EditorJourney, EachUserKeepsHisOwnProgramsOfAnArchivedWorld) {
  const fs::Path packed = PackedWorld();
  const auto saved = [&](std::string_view text) {
    EnterWorld(packed.string());
    Blockly& editor = Open();
    Block& log = DragOut(editor, "Log:Log", 140, 20);
    EditField(editor, *log.GetInputField("value"), text);
    const std::string code = editor.GetCode().raw;
    app_.Click("save");
    EXPECT_THAT(app_.notices, testing::Contains("保存成功"));
    app_.Click("close");
    return code;
  };
  const auto opened = [&] {
    EnterWorld(packed.string());
    const std::string code = Open().GetCode().raw;
    app_.Click("close");
    return code;
  };
  host::UserRecord& user = Use<host::UserRecord>();

  const std::string before = saved("before");
  user.id = 1;
  EXPECT_EQ(opened(), before);
  const std::string first = saved("first");
  user.id = 2;
  EXPECT_EQ(opened(), before);
  const std::string second = saved("second");
  ASSERT_NE(first, second);
  user.id = 1;
  EXPECT_EQ(opened(), first);
  user.id = 2;
  EXPECT_EQ(opened(), second);
  user.id.reset();
  EXPECT_EQ(opened(), before);
}

/// The designer: an element is added, dragged and bound to a variable; the saved component opens
/// as a page; switching designs with changes asks first.
TEST_F(EditorJourney, ADesignIsLaidOutSavedAndOpenedAsAPage) {
  app_.Command("/ruz uieditor");
  app_.Until("UI 设计器");
  const auto page = ruz::ui::Page::FindFixedPage("%ui%/Editor/UI.html");
  ASSERT_TRUE(page);
  app_.Until("index");
  app_.Click("new_element");
  app_.Until([&] { return page->GetElementById("ID_2") != nullptr; });
  const auto element = page->GetElementById("ID_2");
  // Pulled by its handle, at its top left corner.
  const gui::Point from = element->GetScreenPos() + gui::Point{9, 9};
  Drag(from, from + gui::Point{120, 60});
  app_.Advance(100ms);
  EXPECT_EQ(element->GetPosition().x, 120);
  EXPECT_EQ(element->GetPosition().y, 60);
  app_.Until("当前元素: ID_2");
  app_.Type("prop_var", "greeting");
  app_.Key("Return");
  app_.Type("prop_attr", "title=say \"hi\"");
  app_.Key("Return");
  app_.Type("prop_hover", "color:red");
  app_.Key("Return");
  app_.Type("script_code", "greeting = \"你好，设计器\"");
  ShotsAtBothSizes(app_, "designer");
  app_.Click("save_design");
  EXPECT_THAT(app_.notices, testing::Contains("保存成功"));

  const auto component = fs::ReadFile(world_ / "code/ui/index.html");
  ASSERT_TRUE(component);
  EXPECT_THAT(*component, HasSubstr("{{greeting}}"));
  EXPECT_THAT(*component, HasSubstr("position:absolute;top:60px;left:120px;"));
  EXPECT_THAT(*component, HasSubstr("title=\"say &quot;hi&quot;\""));
  EXPECT_THAT(*component, HasSubstr(".ID_2 { color:red; }"));
  EXPECT_TRUE(fs::Exists(world_ / "code/ui/index"));

  ASSERT_TRUE(ruz::ui::Page::Show(
      Record{},
      {.url = std::string("%world_directory%/code/ui/index.html"), .width = 600, .height = 400}));
  app_.Until("你好，设计器");
  ShotsAtBothSizes(app_, "designed-page");
  ruz::ui::Page::FindFixedPage("%world_directory%/code/ui/index.html");

  // A second design; switching to it with unsaved changes asks first.
  app_.Type("design_name", "second.html");
  app_.Click("new_design");
  app_.Until("文件名不能以 .html 结尾");
  app_.Type("design_name", "second");
  app_.Click("new_design");
  app_.Until("second");
  app_.Click("new_element");
  app_.Click("design_second");
  app_.Until("是否保存当前文件: index");
  app_.Click("确定");
  app_.Until("当前元素: ID_1");
  const auto design = fs::ReadFile(world_ / "code/ui/index");
  ASSERT_TRUE(design);
  EXPECT_THAT(*design, HasSubstr("ID_3"));

  // Deleting the design in hand opens "index"; deleting "index" too leaves the page on it, and
  // saving then makes its record again and writes both files.
  app_.Click("delete_design_second");
  app_.Until([&] { return !app_.Shows("second"); });
  app_.Click("delete_design_index");
  EXPECT_FALSE(fs::Exists(world_ / "code/ui/index"));
  app_.Click("save_design");
  EXPECT_TRUE(fs::Exists(world_ / "code/ui/index"));
  EXPECT_TRUE(fs::Exists(world_ / "code/ui/index.html"));
  app_.Until("index");

  app_.Click("api");
  app_.Until("组件脚本 API");
  app_.Shot("designer-api");
}

}  // namespace
}  // namespace tovimar::test

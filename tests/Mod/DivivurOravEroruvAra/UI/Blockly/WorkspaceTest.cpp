/*
 * Drives the block editor through loading, saving, layout, dragging, painting and field editing,
 * and checks its state after each. GetBlocks lists only the top-level blocks, lowest first;
 * chained and plugged blocks are reached through GetNextBlock or GetInputField. Positions and
 * sizes are in block units, and Screen turns a unit position into the mouse point for a click or
 * drag. A test that connects blocks by hand also takes them off the top-level list and lays the
 * structure out again, which a drop with the mouse does by itself.
 */
#include <array>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Helper.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Inputs/Statement.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Inputs/Value.h"
#include "tests/Mod/DivivurOravEroruvAra/UI/Blockly/BlocklyFixture.h"

namespace tovimar::ruz::blockly {
namespace {

// Chained and nested blocks do not appear here, so a test can tell a block that was left out or
// attached from one that stands alone.
std::vector<std::string> TopTypes(const Blockly& editor) {
  std::vector<std::string> types;
  for (const auto& block : editor.GetBlocks()) types.push_back(block->GetType());
  return types;
}

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

TEST_F(BlocklyTest, AWorkspaceSavesAndLoadsBackTheSameCode) {
  Block& ifBlock = Add("if");
  Block& log = Add("Log:Log", 200, 200);
  auto& slot = static_cast<InputStatement&>(*ifBlock.GetInputField("input_statement"));
  ASSERT_TRUE(slot.PlugLoaded(log));
  // Add made this block top-level. Now that it sits in the slot it must leave that list, or it
  // would be both a top-level block and a nested one.
  editor_->RemoveBlock(log);
  static_cast<InputValue&>(*log.GetInputField("value")).SetValue("line\nbreak");
  ifBlock.UpdateLayout();
  const std::string code = editor_->GetCode().raw;
  const std::string saved = editor_->SaveToXmlNodeText();
  // The line break has to be written as a character reference: an XML parser turns a raw line
  // break inside an attribute into a space.
  EXPECT_THAT(saved, HasSubstr("value=\"line&#10;break\""));

  editor_->LoadFromXmlNodeText(saved);
  EXPECT_EQ(editor_->GetCode().raw, code);
  EXPECT_EQ(editor_->SaveToXmlNodeText(), saved);
}

TEST_F(BlocklyTest, LoadingLeavesOutWhatCannotStandWhereItIsWritten) {
  editor_->LoadFromXmlNodeText(R"(<x><Blockly offsetX="8" offsetY="4">
    <Block type="nosuch"/>
    <Block type="if"><Block type="number"/>
      <Input name="input_statement"><Block type="text"/></Input></Block>
    <Block type="Math:TwoOp"><Input name="left"><Block type="Log:Log"/></Input></Block>
  </Blockly><Blockly><Block type="nil"/></Blockly></x>)");
  // The unknown type is dropped, and so are the blocks whose kind does not fit their place: a
  // value chained under or placed in a statement slot, and a statement in a value input. Their
  // parents stay, with the empty inputs generating "". Only the first Blockly element is read, so
  // "nil" is missing too.
  EXPECT_THAT(TopTypes(*editor_), ElementsAre("if", "Math:TwoOp"));
  EXPECT_EQ(editor_->offsetX, 8);
  EXPECT_EQ(editor_->GetCode().raw, "if(\"\") then\n\nend\n\n(\"\") + (\"\")\n");

  // Text that does not parse still empties the workspace, but the offsets 8 and 4 of the load
  // before remain and are saved.
  editor_->LoadFromXmlNodeText("not xml <");
  EXPECT_TRUE(editor_->GetBlocks().empty());
  EXPECT_EQ(editor_->SaveToXmlNodeText(), "\n<Blockly offsetX=\"8\" offsetY=\"4\"/>");
}

// The text is written as it goes, without the tree; it must stay the text of the tree, which stored
// workspaces hold.
TEST_F(BlocklyTest, AWorkspaceIsWrittenAsTheTextOfItsTree) {
  std::string text = R"(<Blockly offsetX="-8" offsetY="4">
    <Block type="if" leftUnitCount="140" topUnitCount="20"><Input name="input_statement">
      <Block type="Log:Log"><Field name="level" label="a&amp;&quot;b" value="x&lt;y&#10;"/>
        <Block type="Log:SetLevel"/></Block></Input></Block>
    <Block type="Math:TwoOp" leftUnitCount="10" topUnitCount="90">
      <Input name="left" label="" value="7"/><Input name="right"/></Block>)";
  // Deeper than the indentation goes.
  for (int i = 0; i < 40; ++i) text += R"(<Block type="Log:SetLevel">)";
  // A following block is stored inside the one before it, so a chain of 40 is 40 elements deep and
  // its closing tags all come at the end.
  for (int i = 0; i < 40; ++i) text += "</Block>";
  editor_->LoadFromXmlNodeText(text + "</Blockly>");
  // The "if", the "Math:TwoOp" and the head of the chain; the other 39 links are not top-level.
  ASSERT_EQ(editor_->GetBlocks().size(), 3u);

  const std::string saved = editor_->SaveToXmlNodeText();
  xml::Node tree = editor_->SaveToXmlNode();
  EXPECT_EQ(saved, Helper::Node2XmlString(tree, true, false));
  Helper::Dismantle(tree);
  // Log:Log was given no position. Layout puts it 6 right and 10 below its parent's corner, hence
  // 146 and 30. The statement input is written despite its empty label and value because it holds
  // a block.
  EXPECT_THAT(
      saved,
      testing::StartsWith(
          "\n<Blockly offsetX=\"-8\" offsetY=\"4\">"
          "\n\t<Block type=\"if\" leftUnitCount=\"140\" topUnitCount=\"20\">"
          "\n\t\t<Input name=\"input_statement\" label=\"\" value=\"\">"
          "\n\t\t\t<Block type=\"Log:Log\" leftUnitCount=\"146\" topUnitCount=\"30\">"
          "\n\t\t\t\t<Field name=\"level\" label=\"a&amp;&quot;b\" value=\"x&lt;y&#10;\"/>"));
  // The "op" field was not in the loaded text; it is written with the "+" it has by default.
  EXPECT_THAT(saved, HasSubstr("\n\t\t<Input name=\"left\" label=\"\" value=\"7\"/>\n\t\t<Field "
                               "name=\"op\" label=\"+\" value=\"+\"/>\n\t</Block>"));
  // An input with no label, value or block is left out of the saved text, although it was present
  // in the loaded one.
  EXPECT_THAT(saved, Not(HasSubstr("name=\"right\"")));
  EXPECT_THAT(saved, testing::EndsWith("\n\t</Block>\n</Blockly>"));
}

// A layout measures and places each block in turn; it must come out as measuring the whole
// structure first and placing it then.
TEST_F(BlocklyTest, ALayoutPlacesEveryPartAsMeasuringFirstWould) {
  const auto xml = Helper::XmlString2Node(R"(
    <Block type="if" leftUnitCount="140" topUnitCount="20"><Input name="input_statement">
      <Block type="Log:Log" leftUnitCount="3" topUnitCount="900"><Input name="value">
        <Block type="Math:TwoOp"><Input name="left"><Block type="number"/></Input></Block></Input>
        <Block type="if"><Input name="input_statement"><Block type="Log:SetLevel"/></Input>
          <Block type="Log:Log"/></Block></Block></Input>
      <Block type="Log:SetLevel" leftUnitCount="-40" topUnitCount="7"/></Block>)");
  ASSERT_TRUE(xml);
  // Three separate instances of one element are needed because a layout changes the blocks it runs
  // on. The third gets no layout call, so it shows what loading alone does.
  const BlockPtr inTurn = editor_->GetBlockInstanceByXmlNode(*xml->Child("Block"));
  const BlockPtr measuredFirst = editor_->GetBlockInstanceByXmlNode(*xml->Child("Block"));
  const BlockPtr asLoaded = editor_->GetBlockInstanceByXmlNode(*xml->Child("Block"));
  inTurn->UpdateLayout();
  // Sizes come first because the position of a block depends on the heights of those above it.
  measuredFirst->UpdateWidthHeightUnitCount();
  measuredFirst->UpdateLeftTopUnitCount();
  EXPECT_EQ(Geometry(*inTurn), Geometry(*measuredFirst));
  // The stored -40 and 7 of the chained block are ignored: it stands directly below the "if",
  // whose own top is 20.
  EXPECT_EQ(inTurn->GetLastNextBlock()->topUnitCount, 20 + inTurn->heightUnitCount);
  // Loading lays the structure out as it reads it, the same way.
  EXPECT_EQ(Geometry(*asLoaded), Geometry(*inTurn));
}

// Parts share the name, type and colours of their definition; what a part is given it keeps as
// its own, and the next part of the type starts from the definition again.
TEST_F(BlocklyTest, APartKeepsWhatItIsGivenAndSharesTheRestWithItsType) {
  Block& block = Add("number");
  EXPECT_EQ(block.GetName(), "Block");
  EXPECT_EQ(block.GetType(), "number");
  BlockInputField& field = *block.GetInputField("field_number");
  EXPECT_EQ(field.GetName(), "field_number");
  EXPECT_EQ(field.GetType(), "field_number");
  EXPECT_EQ(field.GetColor(), "#000000");
  EXPECT_EQ(field.GetText(), "");
  // Forty letters are no colour; the setter must hand back the text exactly as given.
  const std::string background(40, 'b');
  field.SetColor("#123456");
  field.SetBackgroundColor(background);
  field.SetText("typed");
  EXPECT_EQ(field.GetColor(), "#123456");
  EXPECT_EQ(field.GetBackgroundColor(), background);
  EXPECT_EQ(field.GetText(), "typed");
  // Made after the first block's field was changed, so a setter that wrote into the shared
  // definition would show up here.
  const BlockInputField& next = *Add("number", 120, 60).GetInputField("field_number");
  EXPECT_EQ(next.GetColor(), "#000000");
  EXPECT_EQ(next.GetBackgroundColor(), "#ffffff");
  EXPECT_EQ(next.GetText(), "");
}

// Each block is nested in the one before, so loading, layout, saving and code generation all have
// to cope with a depth of 2000.
TEST_F(BlocklyTest, AChainOfTwoThousandBlocksRoundTrips) {
  std::string text = "<Blockly offsetX=\"0\" offsetY=\"0\">";
  for (int i = 0; i < 2000; ++i) text += "<Block type=\"Log:SetLevel\">";
  for (int i = 0; i < 2000; ++i) text += "</Block>";
  text += "</Blockly>";
  editor_->LoadFromXmlNodeText(text);
  ASSERT_EQ(editor_->GetBlocks().size(), 1u);
  // The head is at 0 and each block is 10 high, so the last one has 1999 blocks above it and its
  // top is at 19990.
  EXPECT_EQ(editor_->GetBlocks()[0]->GetLastNextBlock()->topUnitCount, 1999 * 10);
  const std::string saved = editor_->SaveToXmlNodeText();
  editor_->LoadFromXmlNodeText(saved);
  EXPECT_EQ(editor_->SaveToXmlNodeText(), saved);
  EXPECT_EQ(std::ranges::count(editor_->GetCode().raw, '\n'), 2 * 2000);
}

TEST_F(BlocklyTest, DraggingOutOfTheToolboxMakesANewBlockThatSnapsUnderAChain) {
  Block& first = Add("Log:SetLevel", 150, 20);
  const BlockPtr palette = editor_->GetToolBox().GetPaletteBlocks().front();
  // Screen counts in the workspace offset, but the palette does not move when the workspace is
  // panned, so the offset is taken off again.
  const gui::Point from =
      Screen(palette->leftUnitCount + 2, palette->topUnitCount + 3) -
      gui::Point{static_cast<double>(editor_->offsetX), static_cast<double>(editor_->offsetY)};
  // Dropped just below the first block: it is chained there.
  DragBy(from, Screen(151, 29));
  // The block was held 2 right and 3 below its corner, so the drop leaves the corner near (149,
  // 26), close enough to the first block's lower edge at 20 + 10 = 30 to snap there.
  ASSERT_EQ(editor_->GetBlocks().size(), 1u);
  Block* below = first.GetNextBlock();
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->GetType(), palette->GetType());
  EXPECT_EQ(below->topUnitCount, first.topUnitCount + first.heightUnitCount);
  EXPECT_EQ(editor_->GetCurrentBlock(), below);
  // Dragging took a copy; the palette still holds its own block.
  EXPECT_EQ(editor_->GetToolBox().GetPaletteBlocks().front(), palette);
}

TEST_F(BlocklyTest, AFlickWhoseFirstMoveLeavesThePressedBlockStillDragsIt) {
  // A quick hand sends one motion far from the press: the pressed block follows it all the same.
  const auto flick = [this](gui::Point from, gui::Point to) {
    // There is a single move between press and release, so the pointer is already off the block
    // when the first motion arrives.
    gui::Screen& screen = GetScreen();
    screen.MoveMouse(from);
    screen.PressMouse();
    screen.MoveMouse(to);
    screen.ReleaseMouse();
  };
  const BlockPtr palette = editor_->GetToolBox().GetPaletteBlocks().front();
  flick(
      Screen(palette->leftUnitCount + 2, palette->topUnitCount + 3) -
          gui::Point{static_cast<double>(editor_->offsetX), static_cast<double>(editor_->offsetY)},
      Screen(200, 100));
  ASSERT_EQ(editor_->GetBlocks().size(), 1u);
  Block& made = *editor_->GetBlocks().front();
  EXPECT_EQ(made.GetType(), palette->GetType());

  const int left = made.leftUnitCount;
  flick(Screen(left + 2, made.topUnitCount + 3), Screen(left + 102, made.topUnitCount + 53));
  EXPECT_EQ(made.leftUnitCount, left + 100);
  // The motion was not taken for a drag of the background, which would have panned the workspace.
  EXPECT_EQ(editor_->offsetX, 0);
}

TEST_F(BlocklyTest, ADroppedBlockInsertsIntoAChainAndDisplacesAPluggedValue) {
  Block& top = Add("Log:SetLevel", 150, 20);
  Block& bottom = Add("Log:SetLevel", 150, 20 + top.heightUnitCount);
  editor_->RemoveBlock(bottom);
  top.nextConnection->Connect(*bottom.previousConnection);
  top.UpdateLayout();
  Block& inserted = Add("Log:SetLevel", 200, 100);
  // Held at (6, 3) from its corner, the block is dropped with the corner at (150, 28), near the
  // joint between the two others at 30.
  DragBy(Screen(206, 103), Screen(156, 31));
  EXPECT_EQ(top.GetNextBlock(), &inserted);
  EXPECT_EQ(inserted.GetNextBlock(), &bottom);

  Block& sum = Add("Math:TwoOp", 150, 100);
  Block& old = Add("number", 200, 150);
  // The grip is 3 right and 2 down, so this drop puts the block's corner on the corner of the left
  // input. The next drag aims at the same spot, now taken.
  DragBy(Screen(203, 152), Screen(sum.GetInputField("left")->leftUnitCount + 3, 102));
  ASSERT_EQ(sum.GetInputField("left")->GetNextBlock(), &old);
  Block& fresh = Add("text", 200, 160);
  DragBy(Screen(203, 162), Screen(sum.GetInputField("left")->leftUnitCount + 3, 102));
  EXPECT_EQ(sum.GetInputField("left")->GetNextBlock(), &fresh);
  // The displaced block is free again, beneath all others.
  EXPECT_EQ(editor_->GetBlocks().front().get(), &old);
}

TEST_F(BlocklyTest, FramesDrawnWhereSomethingChangedMatchAFrameDrawnWhole) {
  // Blocks lie over one another, so that what changes is covered by others and covers them.
  Block& chain = Add("Log:SetLevel", 150, 20);
  Add("Math:TwoOp", 152, 22);
  Block& dragged = Add("Var_Define", 154, 26);
  Add("if", 160, 40);
  gui::Screen& screen = GetScreen();
  // Repaints everything and copies the result, for comparison with a frame in which only the
  // changed areas were drawn.
  const auto whole = [&] {
    editor_->RepaintAll();
    return gui::Image(screen.Frame());
  };
  const auto expectSame = [&](const char* when) {
    // The partial frame has to be taken before whole() runs, since that repaints everything and
    // would hide a stale area. The full repaint then serves as the base for the next step.
    const gui::Image pieces = screen.Frame();
    EXPECT_TRUE(pieces == whole()) << when;
  };
  whole();

  // A drag begins, moves the block over the others and drops it under the chain.
  const gui::Point from = Screen(dragged.leftUnitCount + 2, dragged.topUnitCount + 1);
  screen.MoveMouse(from);
  screen.PressMouse();
  expectSame("pressed");
  for (int step = 1; step <= 6; ++step) {
    screen.MoveMouse(from + gui::Point{step * 3.0, step * 5.0});
    expectSame("dragging");
  }
  // The block is held 2 right and 1 below its corner, so its corner ends 1 unit above the chain's
  // lower edge and snaps there.
  screen.MoveMouse(Screen(chain.leftUnitCount + 2, chain.topUnitCount + chain.heightUnitCount));
  screen.ReleaseMouse();
  ASSERT_EQ(chain.GetNextBlock(), &dragged);
  expectSame("dropped");

  // A field widens while it is edited and takes the typed name.
  BlockInputField& name = *dragged.GetInputField("varname");
  screen.Click(Screen(name.leftUnitCount + 2, name.topUnitCount + 3));
  ASSERT_TRUE(name.IsEdit());
  expectSame("editing");
  Press("ctrl+a");
  Type("renamed");
  Press("enter");
  EXPECT_EQ(name.GetValue(), "renamed");
  expectSame("renamed");
}

TEST_F(BlocklyTest, ReleasingOverTheToolboxDeletesAndTheBackgroundPans) {
  Add("if", 150, 20);
  DragBy(Screen(152, 21), {100, 300});
  EXPECT_TRUE(editor_->GetBlocks().empty());
  EXPECT_EQ(editor_->GetCurrentBlock(), nullptr);

  DragBy({700, 400}, {707, 400});
  // Panning goes in whole steps of 4: a drag of 7 moves the offset by 4, and the drag of 8 below
  // adds 8, giving 12.
  EXPECT_EQ(editor_->offsetX, 4);
  DragBy({700, 400}, {708, 392});
  EXPECT_EQ(editor_->offsetX, 12);
  EXPECT_EQ(editor_->offsetY, -8);
}

TEST_F(BlocklyTest, PasteClonesTheCurrentBlockAndDeleteRemovesIt) {
  Block& block = Add("Var_Define", 150, 20);
  block.GetInputField("varname")->SetValue("typed");
  Click("b");  // Gives the editor the keyboard.
  editor_->SetCurrentBlock(&block);
  Press("ctrl+v");
  Press("ctrl+v");
  ASSERT_EQ(editor_->GetBlocks().size(), 3u);
  // Each paste lands 4 right and 4 down of the current block and becomes current itself, so the
  // tops run 20, 24, 28.
  EXPECT_EQ(editor_->GetBlocks()[1]->leftUnitCount, 154);
  EXPECT_EQ(editor_->GetBlocks()[2]->topUnitCount, 28);
  // The clone carries the field's initial text, not the "typed" that was set on the original.
  EXPECT_EQ(editor_->GetBlocks()[2]->GetFieldValue("varname"), "varname");
  Press("delete");
  EXPECT_EQ(editor_->GetBlocks().size(), 2u);
  EXPECT_EQ(editor_->GetCurrentBlock(), nullptr);
}

TEST_F(BlocklyTest, AClickOnAFieldEditsItInPlaceThroughItsValidator) {
  Block& block = Add("Var_Define", 150, 20);
  BlockInputField& name = *block.GetInputField("varname");
  const gui::Point field = Screen(name.leftUnitCount + 2, name.topUnitCount + 3);
  GetScreen().Click(field);
  ASSERT_TRUE(name.IsEdit());
  EXPECT_GE(name.widthUnitCount, 30);
  Press("ctrl+a");
  // Enter commits the text through the validator, which drops the leading "9 " so that a usable
  // Lua name remains.
  Type("9 count2");
  Press("enter");
  EXPECT_FALSE(name.IsEdit());
  EXPECT_EQ(name.GetValue(), "count2");
  EXPECT_THAT(editor_->GetCode().raw, HasSubstr("local count2 = "));
  EXPECT_THAT(editor_->GetCode().raw, Not(HasSubstr("9")));
}

TEST_F(BlocklyTest, ClearingWhileAFieldIsEditedLeavesNoDanglingFocus) {
  Block& block = Add("Var_Define", 150, 20);
  BlockInputField& name = *block.GetInputField("varname");
  GetScreen().Click(Screen(name.leftUnitCount + 2, name.topUnitCount + 3));
  // The field being edited goes away with its block, so `block` and `name` must not be used from
  // here on. The key press and click that follow would reach the field if the editor still held it
  // as its focus.
  editor_->ClearBlocks();
  Press("enter");
  GetScreen().Click({700, 400});
  EXPECT_EQ(editor_->GetFocusUI(), nullptr);
}

}  // namespace
}  // namespace tovimar::ruz::blockly

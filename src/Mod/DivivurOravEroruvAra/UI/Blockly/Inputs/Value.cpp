/*
 * Runs a slot that holds either a plugged value block or a value of its own. Measuring, drawing,
 * hit testing and code output first ask for the plugged block and leave the work to it; the slot's
 * own box, text and edit element serve while it is empty. A drop trades the old block for the new
 * one and then lays out the whole block tree again.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Inputs/Value.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Shape.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Input.h"
#include "engine/gui/Painter.h"

namespace tovimar::ruz::blockly {

void InputValue::Init(Block* block, const BlockArgument* option) {
  Input::Init(block, option);
  if (option && option->color) {
    // A color from the option is shared, while the fallback black is set on this input itself.
    ShareColor(*option->color);
  } else {
    SetColor("#000000");
  }
}

bool InputValue::IsCanEdit() const { return !GetOption() || GetOption()->editable; }

std::string InputValue::GetShadowType() const { return GetOption() ? GetOption()->shadowType : ""; }

Measure InputValue::UpdateWidthHeightUnitCount() {
  if (Block* plugged = GetInputBlock()) {
    const Measure m = plugged->UpdateWidthHeightUnitCount();
    // The slot takes the total size of the plugged block, so the row makes room for the whole of
    // it.
    return Measure::Box(m.totalWidth, m.totalHeight);
  }
  // Measured from the label, which is also the text Render draws. The minimum keeps an empty label
  // wide enough to see and click, and the edge is added on both sides.
  const int width = std::max(GetTextWidthUnitCount(GetLabel()), Const::MinTextShowWidthUnitCount) +
                    2 * Const::BlockEdgeWidthUnitCount;
  return Measure::Box(EditWidth(width), Const::LineHeightUnitCount);
}

void InputValue::UpdateLeftTopUnitCount() {
  Block* plugged = GetInputBlock();
  if (!plugged) return;
  plugged->SetLeftTopUnitCount(leftUnitCount, topUnitCount);
  plugged->UpdateLeftTopUnitCount();
}

void InputValue::OnSizeChange() {
  if (inputConnection) {
    inputConnection->SetGeometry(leftUnitCount, topUnitCount, widthUnitCount, heightUnitCount);
  }
}

void InputValue::Render(gui::Painter& painter) {
  if (Block* plugged = GetInputBlock()) return plugged->Render(painter);
  Shape& shape = SharedShape();
  const gui::Point offset = GetOffset();
  // The box is drawn in whole units, so the pixel offset is divided back; the text below keeps its
  // pixels.
  const int x = static_cast<int>(offset.x) / Const::UnitSize;
  const int y = static_cast<int>(offset.y) / Const::UnitSize;
  const int w = widthUnitCount;
  const int h = heightUnitCount;
  shape.SetBrush(gui::Color::Parse(GetBackgroundColor()).value_or(gui::kWhite));
  shape.SetDrawBorder(false);
  shape.DrawRoundedBox(painter, w, h, x, y);
  shape.SetDrawBorder(true);
  painter.SetPen(gui::Color::Parse(GetColor()).value_or(gui::kBlack));
  painter.SetFont(gui::Font::Parse(GetFont()));
  painter.DrawText({offset.x + 4, offset.y + (Height() - GetSingleLineTextHeight()) / 2.0},
                   GetLabel());
}

BlockInputField* InputValue::GetMouseUI(double x, double y) {
  // Points outside the box are refused before the plugged block is asked, so a hit on it must also
  // lie within this slot.
  if (!(Left() <= x && x <= Left() + Width() && Top() <= y && y <= Top() + Height()))
    return nullptr;
  if (Block* plugged = GetInputBlock()) return plugged->GetMouseUI(x, y);
  return this;
}

bool InputValue::ConnectionBlock(Block& block) {
  if (block.outputConnection && !block.outputConnection->IsConnection() &&
      inputConnection->IsMatch(&*block.outputConnection)) {
    // Keeps the block alive between RemoveBlock and Connect, when neither the workspace nor the
    // slot may hold it.
    const BlockPtr dropped = block.shared_from_this();
    Blockly* blockly = block.GetBlockly();
    if (blockly) blockly->RemoveBlock(block);
    // The slot must be emptied before Connect. The returned pointer holds the old block until it
    // goes back to the workspace.
    const BlockPtr displaced = inputConnection->Disconnection();
    inputConnection->Connect(*block.outputConnection);
    if (Block* top = GetTopBlock()) top->UpdateLayout();
    // The block that was in the slot stays where it lay, beneath everything else.
    if (displaced && blockly) blockly->AddBlock(displaced, true);
    return true;
  }
  // A slot that does not match passes the drop on to the inputs of the block it holds.
  Block* plugged = GetInputBlock();
  return plugged && block.ConnectionBlock(*plugged);
}

std::shared_ptr<ui::Element> InputValue::GetFieldEditElement(ui::Element& parent) {
  const std::string type = GetShadowType() == "math_number" ? "number" : "text";
  return inputEl_.Make(parent, *this, "width: 100%; height: 100%; font-size: 14px;", type);
}

void InputValue::OnBeginEdit() { inputEl_.Begin(); }

void InputValue::OnEndEdit() { inputEl_.End(); }

std::string InputValue::GetValueAsString() const {
  if (GetInputBlock()) return GetInputCode();
  const std::string shadow = GetShadowType();
  // A value of 5 comes out as 5 for these two shadow types and as "5", quotes included, for
  // others. GetInputCode gives the same value without quotes.
  if (shadow == "math_number" || shadow == "field_number") return GetValue();
  return "\"" + GetValue() + "\"";
}

}  // namespace tovimar::ruz::blockly

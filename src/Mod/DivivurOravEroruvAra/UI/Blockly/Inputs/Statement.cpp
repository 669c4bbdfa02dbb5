/*
 * Measures, places and draws the C-shaped slot around a chain of statement blocks, and takes
 * dropped blocks into it. Measuring stores the chain's size in inputWidthUnitCount and
 * inputHeightUnitCount; Render reads that height, so it relies on a measurement made after the
 * last change to the chain.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Inputs/Statement.h"

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Shape.h"

namespace tovimar::ruz::blockly {

namespace {
constexpr int kArm = InputStatement::StatementWidthUnitCount;
// The bars above and below the opening, one connection height apiece.
constexpr int kBars = 2 * Const::ConnectionHeightUnitCount;
}  // namespace

void InputStatement::OnSizeChange() {
  if (widthUnitCount == 0 || heightUnitCount == 0 || !inputConnection) return;
  inputConnection->SetGeometry(leftUnitCount, topUnitCount, Const::ConnectionRegionWidthUnitCount,
                               Const::ConnectionRegionHeightUnitCount);
}

Measure InputStatement::UpdateWidthHeightUnitCount() {
  // Reset on every pass, so that a slot whose chain was taken out shrinks back to an opening one
  // line high.
  inputWidthUnitCount = 0;
  inputHeightUnitCount = Const::LineHeightUnitCount;
  if (Block* chain = GetInputBlock()) {
    const Measure m = chain->UpdateWidthHeightUnitCount();
    inputWidthUnitCount = m.totalWidth;
    inputHeightUnitCount = m.totalHeight;
  }
  // The arm is reported both with and without the chain: for a chain 20 wide the two widths are 26
  // and 6. The height includes the chain either way.
  return {kArm + inputWidthUnitCount,
          kBars + inputHeightUnitCount,
          kArm,
          kBars + inputHeightUnitCount,
          0,
          0};
}

void InputStatement::UpdateLeftTopUnitCount() {
  Block* chain = GetInputBlock();
  if (!chain) return;
  // The chain starts right of the arm and below the upper bar: a slot at left 10 puts it at left
  // 16.
  chain->SetLeftTopUnitCount(leftUnitCount + kArm, topUnitCount + Const::ConnectionHeightUnitCount);
  chain->UpdateLeftTopUnitCount();
}

void InputStatement::Render(gui::Painter& painter) {
  Block* owner = GetBlock();
  if (!owner) return;
  Shape& shape = SharedShape();
  const int x = leftUnitCount;
  const int y = topUnitCount;
  const int inner = inputHeightUnitCount;
  // The bars run to the right edge of the owning block, so the owner must have its width before
  // this is drawn.
  const int width = owner->widthUnitCount;
  shape.SetPen(owner->GetPen().color, owner->GetPen().width);
  shape.SetBrush(owner->GetBrush());
  shape.DrawRect(painter, x, y, kArm, kBars + inner);
  shape.DrawLine(painter, x, y, x, y + kBars + inner);
  shape.DrawLine(painter, x + kArm, y, x + kArm, y + kBars + inner);
  shape.DrawNextConnection(painter, width - kArm, x + kArm, y);
  shape.DrawPrevConnection(painter, width - kArm, x + kArm,
                           y + inner + Const::ConnectionHeightUnitCount);
  Block* chain = GetInputBlock();
  if (!chain) return;
  shape.SetBrush(owner->GetPen().color);
  shape.DrawRect(painter, x + kArm, y + 2, 1, 1);
  shape.DrawRect(painter, x + kArm, y + inner + 1, 1, 1);
  chain->Render(painter);
}

BlockInputField* InputStatement::GetMouseUI(double x, double y) {
  const Block* owner = GetBlock();
  const bool inArm =
      Left() <= x && x <= Left() + kArm * Const::UnitSize && Top() <= y && y <= Top() + Height();
  // The upper bar counts across the whole width of the owner, beyond the slot's own box. The slot
  // is tested before the chain and so wins where they meet.
  const bool inUpperBar = owner && owner->Left() <= x && x <= owner->Left() + owner->Width() &&
                          Top() <= y &&
                          y <= Top() + Const::ConnectionHeightUnitCount * Const::UnitSize;
  if (inArm || inUpperBar) return this;
  Block* chain = GetInputBlock();
  return chain ? chain->GetMouseUI(x, y) : nullptr;
}

bool InputStatement::ConnectionBlock(Block& block) {
  if (block.previousConnection && !block.previousConnection->IsConnection() &&
      inputConnection->IsMatch(&*block.previousConnection)) {
    // Holds the block until the return, since splicing may change who owns it.
    const BlockPtr dropped = block.shared_from_this();
    block.SpliceInto(*inputConnection);
    if (Block* top = block.GetTopBlock()) top->UpdateLayout();
    return true;
  }
  Block* chain = GetInputBlock();
  // With no match here, the blocks already in the chain may still offer a place.
  return chain && block.ConnectionBlock(*chain);
}

}  // namespace tovimar::ruz::blockly

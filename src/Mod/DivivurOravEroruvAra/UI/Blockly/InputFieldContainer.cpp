/*
 * Arranges the parts of one row of a block from left to right, draws them, and passes mouse hits
 * and dropped blocks on to them. The passes depend on each other: UpdateWidthHeightUnitCount
 * stores the sizes, UpdateLeftTopUnitCount then places the parts by those sizes, and drawing and
 * hit testing read the result. The flag for a statement row changes both the measured width and
 * whether the row paints a background of its own.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/InputFieldContainer.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Field.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Inputs/Input.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Shape.h"

namespace tovimar::ruz::blockly {

void InputFieldContainer::Init(Block* block, bool isFillFieldSpace) {
  BlockInputField::Init(block, nullptr);
  if (!isFillFieldSpace) return;
  auto space = std::make_unique<FieldSpace>();
  space->Init(block, nullptr);
  inputFields_.push_back(std::move(space));
}

void InputFieldContainer::AddInputField(std::unique_ptr<BlockInputField> inputField,
                                        bool isFillFieldSpace) {
  inputFields_.push_back(std::move(inputField));
  if (!isFillFieldSpace) return;
  auto space = std::make_unique<FieldSpace>();
  space->Init(GetBlock(), nullptr);
  inputFields_.push_back(std::move(space));
}

// Widths add up while heights take the largest. Two parts of width 4 and 7 and height 3 and 5 make
// an ordinary row 11 wide and 5 high; a row without parts measures 0 by 0.
Measure InputFieldContainer::UpdateWidthHeightUnitCount() {
  int width = 0, height = 0, maxWidth = 0, maxHeight = 0;
  for (const auto& part : inputFields_) {
    const Measure m = part->UpdateWidthHeightUnitCount();
    part->SetWidthHeightUnitCount(m.width, m.height);
    part->SetMaxWidthHeightUnitCount(m.maxWidth, m.maxHeight);
    // A statement input stands alone in its row.
    width += m.width + (inputStatementContainer_ ? Const::ConnectionWidthUnitCount : 0);
    height = std::max(height, m.height);
    maxWidth += m.maxWidth;
    maxHeight = std::max(maxHeight, m.maxHeight);
  }
  // The row's greatest height is known only after the first loop, so a second one gives it to the
  // parts. Their maximum width is left as it was.
  for (const auto& part : inputFields_) part->SetMaxWidthHeightUnitCount(std::nullopt, maxHeight);
  SetWidthHeightUnitCount(width, height);
  SetMaxWidthHeightUnitCount(maxWidth, maxHeight);
  return {maxWidth, maxHeight, width, height, maxWidth, maxHeight};
}

void InputFieldContainer::UpdateLeftTopUnitCount() {
  int x = leftUnitCount;
  for (const auto& part : inputFields_) {
    // A part must have its own position before it can place what is plugged into it. The next part
    // starts after the maximum width, not the plain width, so that wide content is not overlapped.
    part->SetLeftTopUnitCount(x, topUnitCount);
    part->UpdateLeftTopUnitCount();
    x += part->maxWidthUnitCount;
  }
}

bool InputFieldContainer::ConnectionBlock(Block& block) {
  // Stops at the first part that takes the block, so a drop lands in one place at most.
  return std::ranges::any_of(inputFields_,
                             [&](const auto& part) { return part->ConnectionBlock(block); });
}

BlockInputField* InputFieldContainer::GetMouseUI(double x, double y) {
  // The outer test uses the maximum size, since a plugged block may reach past the row's own box.
  // The row itself answers only within its plain size, and only when no part did.
  if (!(Left() <= x && x <= Left() + MaxWidth() && Top() <= y && y <= Top() + MaxHeight())) {
    return nullptr;
  }
  for (const auto& part : inputFields_) {
    if (BlockInputField* hit = part->GetMouseUI(x, y)) return hit;
  }
  const bool inOwnBox = x <= Left() + Width() && y <= Top() + Height();
  return inOwnBox ? this : nullptr;
}

void InputFieldContainer::Render(gui::Painter& painter) {
  // A statement row skips the background because its input draws the arm and bars itself.
  if (!inputStatementContainer_ && GetBlock()) {
    Shape& shape = SharedShape();
    shape.SetBrush(GetBlock()->GetBrush());
    shape.SetPen(GetBlock()->GetPen().color, GetBlock()->GetPen().width);
    shape.DrawRect(painter, leftUnitCount, topUnitCount, widthUnitCount, heightUnitCount);
    shape.DrawLine(painter, leftUnitCount, topUnitCount, leftUnitCount,
                   topUnitCount + heightUnitCount);
    shape.DrawLine(painter, leftUnitCount + widthUnitCount, topUnitCount,
                   leftUnitCount + widthUnitCount, topUnitCount + heightUnitCount);
  }
  for (const auto& part : inputFields_) part->Render(painter);
}

void InputFieldContainer::ForEach(const PartCallback& callback) {
  for (const auto& part : inputFields_) {
    callback(*part);
    if (!part->IsInput()) continue;
    // A plugged block is reported before its contents, so the callback meets a parent ahead of its
    // children.
    if (Block* plugged = static_cast<Input&>(*part).GetInputBlock()) {
      callback(*plugged);
      plugged->ForEach(callback);
    }
  }
}

}  // namespace tovimar::ruz::blockly

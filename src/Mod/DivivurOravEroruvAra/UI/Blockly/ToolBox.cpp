/*
 * Lays out a palette of blocks by category, draws it, and turns clicks and wheel turns into block
 * positions. `SetCategoryList` stacks the blocks in one column and records where each belongs;
 * `SelectCategory` places them from those records, while `Scroll` shifts them from where they
 * stand. Both update the current category, which `RenderCategory` highlights. Block positions are
 * in grid units, whereas the category strip and mouse points use painter coordinates. The editor
 * is held weakly, so it is checked before use.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/ToolBox.h"

#include <cmath>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "engine/gui/Painter.h"

namespace tovimar::ruz::blockly {
namespace {

constexpr int kCell = Const::ToolBoxCategoryWidthUnitCount * Const::UnitSize;
constexpr int kToolBoxWidth = Const::ToolBoxWidthUnitCount * Const::UnitSize;
const gui::Color kLine = gui::kWhite;
const gui::Color kCurrentCell = gui::Color::Rgb(0xf8f8f8);
const gui::Color kCategoryText = gui::Color::Rgb(0x808080);

}  // namespace

void ToolBox::Init(Blockly& blockly) {
  blockly_ = ui::WeakRef<Blockly>(blockly.weak_from_this(), &blockly);
  widthUnitCount = Const::ToolBoxWidthUnitCount;
}

// The toolbox lends out the editor's lifetime rather than one of its own, so the reference is
// empty once the editor is gone.
PartRef ToolBox::Weak() {
  Blockly* blockly = blockly_.Get();
  return blockly ? PartRef(blockly->weak_from_this(), this) : PartRef();
}

void ToolBox::SetCategoryList(std::vector<BlockCategory> categoryList) {
  categoryList_ = std::move(categoryList);
  blocks_.clear();
  blockMap_.clear();
  Blockly* blockly = blockly_.Get();
  int y = 0;
  for (BlockCategory& category : categoryList_) {
    // Taken before the gap of the first block, so that selecting the category later leaves exactly
    // `kBlockGap` above that block.
    category.offsetY = y;
    for (const std::string& type : category.blocktypes) {
      BlockPtr block = blockly ? blockly->GetBlockInstanceByType(type) : nullptr;
      // A type that yields no block takes up neither height nor gap.
      if (!block) continue;
      block->isDragClone = true;
      y += kBlockGap;
      const Measure m = block->UpdateWidthHeightUnitCount();
      block->SetLeftTopUnitCount(kPaletteLeft, y);
      block->UpdateLeftTopUnitCount();
      blockMap_[type] = {kPaletteLeft, y, m.maxWidth, m.maxHeight};
      // The measured height pushes the next block down: a block at 40 that is 10 high puts the
      // next one at 50 plus the gap.
      y += m.maxHeight;
      blocks_.push_back(std::move(block));
    }
  }
  current_ = categoryList_.empty() ? std::nullopt : std::optional(categoryList_.front().name);
  categoryTotalHeight = static_cast<int>(categoryList_.size()) * kCell;
  categoryTotalWidth = kCell;
}

void ToolBox::RenderCategory(gui::Painter& painter) const {
  painter.SetPen(kLine);
  painter.DrawLine({kCell, 0}, {kCell, static_cast<double>(Height())});
  const gui::Font font = gui::Font::Parse(kCategoryFont);
  for (std::size_t i = 0; i < categoryList_.size(); ++i) {
    const BlockCategory& category = categoryList_[i];
    const double y = static_cast<double>(i) * kCell;
    if (current_ == category.name) {
      painter.SetPen(kCurrentCell);
      painter.FillRect({0, y, kCell, kCell});
    }
    painter.SetPen(gui::Color::Parse(category.color).value_or(gui::kBlack));
    painter.FillSector({kCell / 2.0, y + 16 + kCell / 7.0 - 4}, kCell / 5.0, 0,
                       2 * std::numbers::pi);
    painter.SetPen(kCategoryText);
    painter.SetFont(font);
    // The label may differ from the name, but selection compares names only.
    const std::string& shown = category.text.empty() ? category.name : category.text;
    const double width = gui::TextWidth(shown, font);
    painter.DrawText({(kCell - width) / 2, y + 32 + kCell / 6.0 + 4 - font.LineBoxHeight() / 3},
                     shown);
  }
}

void ToolBox::Render(gui::Painter& painter) {
  RenderCategory(painter);
  painter.SetPen(kLine);
  painter.DrawLine({kToolBoxWidth, 0}, {kToolBoxWidth, static_cast<double>(Height())});
  // Holds the painter's state for the rest of the method, so the clip ends with it. The strip and
  // both lines are drawn before the clip is set.
  const auto saved = painter.Saved();
  painter.Clip({0, 0, kToolBoxWidth, static_cast<double>(Height())});
  for (const BlockPtr& block : blocks_) block->Render(painter);
}

// Blocks are asked first and the toolbox is the fallback, so empty space within its width still
// belongs to it. The first block hit in list order wins, and the block itself is returned, not the
// part of it under the mouse.
BlockInputField* ToolBox::GetMouseUI(double x, double y) {
  if (x > kToolBoxWidth) return nullptr;
  for (const BlockPtr& block : blocks_) {
    if (block->GetMouseUI(x, y)) return block.get();
  }
  return this;
}

void ToolBox::SelectCategory(std::size_t index) {
  if (index >= categoryList_.size() || current_ == categoryList_[index].name) return;
  const BlockCategory& category = categoryList_[index];
  current_ = category.name;
  for (const BlockPtr& block : blocks_) {
    const auto home = blockMap_.find(block->GetType());
    if (home == blockMap_.end()) continue;
    // Computed from the recorded place, so earlier scrolling drops out: a block recorded at 130 in
    // a category with offset 120 lands at 10.
    block->SetLeftTopUnitCount(kPaletteLeft, home->second.topUnitCount - category.offsetY);
    block->UpdateLeftTopUnitCount();
  }
}

void ToolBox::OnMouseDown(ui::MouseEvent& event) {
  Blockly* blockly = blockly_.Get();
  if (!blockly) return;
  const gui::Point point = blockly->GetElementPoint(event);
  if (point.x > categoryTotalWidth || point.y > categoryTotalHeight) return;
  // Rounding up gives rows from 1: if a cell were 50 high, y 50 would be row 1 and y 51 row 2.
  // Only y 0 itself gives row 0, which is ignored below.
  const auto index = static_cast<std::size_t>(std::ceil(point.y / kCell));
  if (index == 0) return;
  SelectCategory(index - 1);
  blockly->Invalidate();
}

// A negative delta is refused once the last block ends `kWheelMargin` or more above the bottom,
// any other once the first block's top has reached `kWheelMargin`. The limits are tested before
// the move, so a single step can carry the blocks past them.
void ToolBox::Scroll(double delta) {
  if (blocks_.empty()) return;
  if (delta < 0) {
    const Block& last = *blocks_.back();
    if (last.topUnitCount + last.heightUnitCount <= heightUnitCount - kWheelMargin) return;
  } else if (blocks_.front()->topUnitCount >= kWheelMargin) {
    return;
  }
  // The cast cuts toward zero, so a product of 0.6 moves nothing.
  const int step = static_cast<int>(kWheelStep * delta);
  for (const BlockPtr& block : blocks_) {
    block->SetLeftTopUnitCount(block->leftUnitCount, block->topUnitCount + step);
    block->UpdateLeftTopUnitCount();
  }
  // The first block whose top is below the upper edge names the category: tops of -12, -3 and 9
  // pick the third. If there is none, the current category stays.
  for (const BlockPtr& block : blocks_) {
    if (block->topUnitCount > 0) {
      current_ = block->GetDefinition().category;
      break;
    }
  }
}

void ToolBox::OnMouseWheel(ui::MouseEvent& event) {
  Scroll(event.GetDelta());
  if (Blockly* blockly = blockly_.Get()) blockly->Invalidate();
}

// A left-out height keeps the former one, which `Scroll` uses for its lower limit.
void ToolBox::SetToolBoxSize(std::optional<int> height) {
  widthUnitCount = Const::ToolBoxWidthUnitCount;
  if (height) heightUnitCount = *height;
}

// Only x decides, so a point above or below the toolbox counts as inside.
bool ToolBox::IsContainPoint(double x, double) { return x < kToolBoxWidth; }

}  // namespace tovimar::ruz::blockly

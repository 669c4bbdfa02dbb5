/*
 * Builds a visual code block from its definition, lays it out, draws it, lets it be dragged and
 * joined to others, and reads and writes it as XML. Blocks hang below one another through next
 * connections and inside one another through inputs; chains are walked in loops, inputs by
 * recursion. Layout measures a block before placing it, then SumChain adds up totals from the
 * bottom, which hit and drop tests use to skip whole chains. A drag runs from OnMouseDown through
 * OnMouseMove, which detaches and moves the block, to OnMouseUp, which deletes or connects it.
 * Positions and sizes are in units, pointer positions in pixels.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Field.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Input.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Select.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Textarea.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Helper.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/InputFieldContainer.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Inputs/Statement.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Inputs/Value.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Shape.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Event.h"
#include "engine/core/Text.h"
#include "engine/gui/Painter.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz::blockly {
namespace {

/// Block numbers, for trace lines: one counter for each runtime state.
struct BlockIds {
  int next = 1;
};

constexpr int kStatementMinWidth = 14;
constexpr int kOtherMinWidth = 8;
// A press becomes a drag once the pointer has moved this far along either axis.
constexpr int kDragThreshold = Const::UnitSize;
/// Blocks nested in inputs deeper than this are left out when loading, since layout and drawing
/// descend into inputs by recursion. Chains have no such limit.
constexpr int kMaxInputNesting = 512;

const gui::Color kBlockPen = gui::kWhite;
const gui::Color kCurrentBlockPen = gui::Color::Rgb(0xcccccc);

// The result points into the definition's own string; null means that no check was given.
const std::string* CheckOf(const std::optional<BlockConnectionCheck>& wanted) {
  return wanted && wanted->check ? &*wanted->check : nullptr;
}

// Gives null for a type it doesn't know, and the caller then leaves the argument out. Statement
// inputs don't come here, since WalkMessages hands them over separately.
std::unique_ptr<BlockInputField> MakeArgumentPart(const std::string& type) {
  if (type == "field_input" || type == "field_number") return std::make_unique<FieldInput>();
  if (type == "field_textarea") return std::make_unique<FieldTextarea>();
  if (type == "field_json") return std::make_unique<FieldJson>();
  if (type == "field_select" || type == "field_dropdown") return std::make_unique<FieldSelect>();
  if (type == "field_variable") return std::make_unique<FieldVariable>();
  if (type == "input_value") return std::make_unique<InputValue>();
  return nullptr;
}

/// One step of reading a message from a position: the text up to the first "%", trimmed; the
/// number after the first "%" that has digits, which need not be the same one; and where the next
/// step starts, past the first "%" and as many characters as that number has digits.
struct ScanStep {
  std::string_view label;
  std::optional<std::size_t> argument;
  std::size_t next;
};

// For "move %1 steps" from 0, the label is "move", the argument 1 and the next position 7. From 7,
// the label is "steps", there is no argument, and the next position is 14, past the 13 characters,
// which ends the walk.
ScanStep Scan(std::string_view text, std::size_t p) {
  const auto isDigit = [&](std::size_t at) {
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
  };
  // Without a "%" this is the end of the text, so the label takes all that is left.
  const std::size_t percent = std::min(text.find('%', p), text.size());
  std::size_t numbered = percent;
  // Passes over any "%" that has no digit after it.
  while (numbered < text.size() && !(text[numbered] == '%' && isDigit(numbered + 1))) {
    numbered = std::min(text.find('%', numbered + 1), text.size());
  }
  std::size_t digits = 0;
  std::size_t argument = 0;
  while (isDigit(numbered + 1 + digits)) {
    argument = argument * 10 + static_cast<std::size_t>(text[numbered + 1 + digits] - '0');
    ++digits;
  }
  // The next position lies at least one past p, so a walk over the text comes to an end even when
  // nothing was found.
  return {.label = text::Trim(text.substr(p, percent - p)),
          .argument = digits > 0 ? std::optional(argument) : std::nullopt,
          .next = percent + 1 + digits};
}

/// Walks a definition's messages as a block's rows are made from them, row numbers counting from
/// 1: `Row(n)` as each step begins, which may be the first word of row n; then `Label(n, text)` for
/// the text before a "%"; then for the argument it names, `Statement(n, record)` for a statement
/// input, which stands alone in row n, or else `Argument(n, record)`.
template <typename Visitor>
void WalkMessages(const BlockDefinition& definition, Visitor& visitor) {
  // Rows run on across messages; a new message doesn't begin a new row. With "if %1 then %2",
  // where %2 is a statement input, the words and the first argument go to row 1 and the statement
  // to row 2. Row 3 comes into being only if more text follows.
  std::size_t rowNumber = 1;
  for (const BlockMessage& message : definition.messages) {
    for (std::size_t p = 0; p < message.text.size();) {
      visitor.Row(rowNumber);
      const ScanStep step = Scan(message.text, p);
      p = step.next;
      if (!step.label.empty()) visitor.Label(rowNumber, step.label);
      // A number such as %0, or %3 with two arguments, names nothing and is skipped, but the text
      // before it has already been used.
      if (!step.argument || *step.argument < 1 || *step.argument > message.args.size()) continue;
      const BlockArgument& record = message.args[*step.argument - 1];
      if (record.type == "input_statement") {
        ++rowNumber;
        visitor.Statement(rowNumber, record);
        ++rowNumber;
      } else {
        visitor.Argument(rowNumber, record);
      }
    }
  }
}

}  // namespace

BlockPtr Block::Create() { return std::make_shared<Block>(); }

Block::Block() : id_(Use<BlockIds>().next++) {}

Block::~Block() {
  // Everything hanging below goes in a loop, so that a long chain ends without deep recursion.
  std::vector<BlockPtr> pending;
  ReleaseHeld(pending);
  while (!pending.empty()) {
    BlockPtr block = std::move(pending.back());
    pending.pop_back();
    // A count of one means that this list is the last holder, so the block is about to die and its
    // own holdings must be taken out first. A block held elsewhere lives on and keeps what hangs
    // below it.
    if (block.use_count() == 1) block->ReleaseHeld(pending);
  }
}

// Moves the block below and the blocks plugged into inputs to the caller's list, which then owns
// them. Afterwards this block's destruction no longer sets off theirs.
void Block::ReleaseHeld(std::vector<BlockPtr>& out) {
  if (nextConnection) {
    if (auto below = nextConnection->Release()) out.push_back(std::move(below));
  }
  for (const auto& row : rows_) {
    for (const auto& part : row->GetInputFields()) {
      auto* input = dynamic_cast<Input*>(part.get());
      if (!input || !input->inputConnection) continue;
      if (auto plugged = input->inputConnection->Release()) out.push_back(std::move(plugged));
    }
  }
}

void Block::Init(Blockly* blockly, std::shared_ptr<const BlockDefinition> definition) {
  // Kept shared, as clones use the same definition. It comes first because everything below reads
  // it, and pointers into its checks and argument records are handed to the connections and parts.
  definition_ = std::move(definition);
  BlockInputField::Init(this, nullptr);
  static const std::string kName = "Block";
  SetIdentity(kName, definition_->type);
  ShareColor(definition_->color);
  brush_ = gui::Color::Parse(definition_->color).value_or(gui::kWhite);
  // A weak reference, so the block doesn't keep its workspace alive; this is why users of
  // GetBlockly test for null.
  if (blockly) blockly_ = ui::WeakRef<Blockly>(blockly->weak_from_this(), blockly);
  isDraggable = definition_->isDraggable.value_or(true);
  isDragClone = definition_->isDragClone.value_or(false);
  // Replaces the counted number. Blocks made from the same definition then share this id.
  if (definition_->id) id_ = *definition_->id;

  // A block with an output gives a value and can't stand in a chain, so its previous and next
  // settings are ignored.
  if (definition_->output) {
    outputConnection.emplace(this, Connection::Type::Value, Connection::Side::Lower,
                             CheckOf(definition_->output));
  } else {
    if (definition_->previousStatement) {
      previousConnection.emplace(this, Connection::Type::Statement, Connection::Side::Lower,
                                 CheckOf(definition_->previousStatement));
    }
    if (definition_->nextStatement) {
      // The next connection is the upper end of a link, the previous connection and the output are
      // lower ends. Links in this class are made by calling Connect on the upper end.
      nextConnection.emplace(this, Connection::Type::Statement, Connection::Side::Upper,
                             CheckOf(definition_->nextStatement));
    }
  }
  ParseMessageAndArg();
}

PartRef Block::Weak() { return PartRef(weak_from_this(), this); }

void Block::ParseMessageAndArg() {
  // A first walk counts the parts of each row and the named parts, so that every list is made
  // once to its size: a workspace holds thousands of blocks, and grown lists leave room unused.
  struct Counter {
    // Rows beyond the sixteenth are not counted; they are made without a reservation and grow as
    // needed.
    std::array<std::size_t, 16> parts{};
    std::size_t rows = 0;
    std::size_t named = 0;

    void Row(std::size_t number) {
      for (; rows < number; ++rows) Add(rows + 1, 1);  // the space that begins it
    }
    void Add(std::size_t number, std::size_t count) {
      if (number <= parts.size()) parts[number - 1] += count;
    }
    // Two entries, for the part and the space added with it.
    void Label(std::size_t number, std::string_view) { Add(number, 2); }
    // An argument of an unknown type is counted here although Builder leaves it out. That does no
    // harm, as the counts only reserve room.
    void Argument(std::size_t number, const BlockArgument& record) {
      Add(number, 2);
      named += record.name.empty() ? 0 : 1;
    }
    void Statement(std::size_t number, const BlockArgument& record) {
      // The statement row isn't begun by Row, so it is entered here, and without the space at its
      // start.
      rows = number;
      Add(number, 1);
      named += record.name.empty() ? 0 : 1;
    }
  } counter;
  WalkMessages(*definition_, counter);
  rows_.reserve(counter.rows);
  inputFieldMap_.reserve(counter.named);

  const auto newRow = [&](std::size_t number, bool isFillFieldSpace) {
    auto row = std::make_unique<InputFieldContainer>();
    if (number <= counter.parts.size()) row->Reserve(counter.parts[number - 1]);
    row->Init(this, isFillFieldSpace);
    return row;
  };
  // Must follow the same row numbering as Counter. Row(n) comes before any Label or Argument of
  // row n, so rows_[n - 1] exists when they use it.
  struct Builder {
    Block& block;
    const decltype(newRow)& make;

    void Row(std::size_t number) {
      while (block.rows_.size() < number) block.rows_.push_back(make(block.rows_.size() + 1, true));
    }
    void Label(std::size_t number, std::string_view text) {
      auto label = std::make_unique<FieldLabel>();
      label->Init(&block, nullptr);
      label->SetValue(std::string(text));
      label->SetLabel(std::string(text));
      block.rows_[number - 1]->AddInputField(std::move(label), true);
    }
    void Argument(std::size_t number, const BlockArgument& record) {
      auto part = MakeArgumentPart(record.type);
      // The argument vanishes from the block, while the text around it stays.
      if (!part) return;
      part->Init(&block, &record);
      block.rows_[number - 1]->AddInputField(std::move(part), true);
    }
    void Statement(std::size_t number, const BlockArgument& record) {
      auto statementRow = make(number, false);
      statementRow->SetInputStatementContainer(true);
      auto input = std::make_unique<InputStatement>();
      input->Init(&block, &record);
      statementRow->AddInputField(std::move(input), false);
      // Row(n - 1) has made all the rows before this one, so pushing it puts it at index n - 1.
      block.rows_.push_back(std::move(statementRow));
    }
  } builder{*this, newRow};
  WalkMessages(*definition_, builder);
}

// Sets the regions of the connections from the block's current position and size, so it must run
// after layout. The next region starts two units above the bottom edge: with top 10 and height 12,
// at 20. The output region covers the whole block.
void Block::OnSizeChange() {
  if (previousConnection) {
    previousConnection->SetGeometry(leftUnitCount, topUnitCount,
                                    Const::ConnectionRegionWidthUnitCount,
                                    Const::ConnectionRegionHeightUnitCount);
  }
  if (nextConnection) {
    nextConnection->SetGeometry(leftUnitCount, topUnitCount + heightUnitCount - 2,
                                Const::ConnectionRegionWidthUnitCount,
                                Const::ConnectionRegionHeightUnitCount);
  }
  if (outputConnection) {
    outputConnection->SetGeometry(leftUnitCount, topUnitCount, widthUnitCount, heightUnitCount);
  }
}

// Starts at this block and goes down; blocks above it are not included.
std::vector<Block*> Block::Chain() {
  std::vector<Block*> chain{this};
  while (Block* next = chain.back()->GetNextBlock()) chain.push_back(next);
  return chain;
}

// Measures this block and what its rows hold, but not the chain below, so the totals it returns
// are just its own maximum sizes.
Measure Block::MeasureSelf() {
  int width = 0, height = 0, maxWidth = 0, maxHeight = 0;
  for (const auto& row : rows_) {
    const Measure m = row->UpdateWidthHeightUnitCount();
    width = std::max(width, m.width);
    height += m.height;
    maxWidth = std::max(maxWidth, m.maxWidth);
    maxHeight += m.maxHeight;
  }
  // A statement block whose widest row is 9 becomes 14 wide, while any other block stays at 9.
  width = std::max(width, IsStatement() ? kStatementMinWidth : kOtherMinWidth);
  // The common width is known only after all rows have been measured, hence a second loop.
  // Statement rows keep the width they measured.
  for (const auto& row : rows_) {
    if (!row->IsInputStatementContainer()) row->SetWidthHeightUnitCount(width, std::nullopt);
  }
  const int edges =
      IsStatement() ? 2 * Const::ConnectionHeightUnitCount : 2 * Const::BlockEdgeHeightUnitCount;
  height += edges;
  maxHeight += edges;
  SetWidthHeightUnitCount(width, height);
  SetMaxWidthHeightUnitCount(maxWidth, maxHeight);
  return {maxWidth, maxHeight, width, height, maxWidth, maxHeight};
}

Measure Block::UpdateWidthHeightUnitCount() {
  Block* const self = this;
  if (!GetNextBlock()) {
    // A block alone, as most in an input are: no list of the chain to make.
    MeasureSelf();
    return SumChain({&self, 1});
  }
  const std::vector<Block*> chain = Chain();
  for (Block* block : chain) block->MeasureSelf();
  return SumChain(chain);
}

// Needs every block of the chain measured, and goes from the last block up because each total
// builds on the one below. Maximum heights of 6, 8 and 5 with widths of 14, 20 and 16 give totals,
// from the bottom, of 5 by 16, 13 by 20 and 19 by 20 (height by width). The result describes the
// block it is called on.
Measure Block::SumChain(std::span<Block* const> chain) {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Block& block = **it;
    if (it == chain.rbegin()) {
      block.SetTotalWidthHeightUnitCount(block.maxWidthUnitCount, block.maxHeightUnitCount);
    } else {
      const Block& below = **std::prev(it);
      block.SetTotalWidthHeightUnitCount(
          std::max(block.maxWidthUnitCount, below.totalWidthUnitCount),
          block.maxHeightUnitCount + below.totalHeightUnitCount);
    }
  }
  return {maxWidthUnitCount, maxHeightUnitCount,  widthUnitCount,
          heightUnitCount,   totalWidthUnitCount, totalHeightUnitCount};
}

// Stacks the rows from just under the top edge, using their measured heights; the position of this
// block must already be set.
void Block::PlaceSelf() {
  int top = topUnitCount +
            (IsStatement() ? Const::ConnectionHeightUnitCount : Const::BlockEdgeHeightUnitCount);
  for (const auto& row : rows_) {
    row->SetLeftTopUnitCount(leftUnitCount, top);
    row->UpdateLeftTopUnitCount();
    top += row->heightUnitCount;
  }
}

void Block::UpdateLeftTopUnitCount() {
  Block* above = nullptr;
  for (Block* block = this; block; block = block->GetNextBlock()) {
    if (above) {
      // The block below starts where the box above ends: with top 10 and height 12, at 22, and at
      // the same left. The first block keeps its own position.
      block->SetLeftTopUnitCount(above->leftUnitCount,
                                 above->topUnitCount + above->heightUnitCount);
    }
    block->PlaceSelf();
    above = block;
  }
}

// The list holds the blocks already laid out, the last being the one directly above. With an empty
// list this block stays where it is. Measuring comes first because placing the rows needs their
// heights, and the next block needs this one's.
void Block::LayOutBelow(std::vector<Block*>& chain) {
  MeasureSelf();
  if (!chain.empty()) {
    const Block& above = *chain.back();
    SetLeftTopUnitCount(above.leftUnitCount, above.topUnitCount + above.heightUnitCount);
  }
  PlaceSelf();
  chain.push_back(this);
}

void Block::UpdateLayout() {
  // The same as measuring the chain and then placing it, but each block is placed while its parts
  // are still in the cache from measuring them: a long chain is read from memory once, not twice.
  // Measuring reads no position and placing no block below, so the order makes no difference.
  std::vector<Block*> chain;
  for (Block* block = this; block; block = block->GetNextBlock()) block->LayOutBelow(chain);
  // Totals depend on everything below, so they wait until the whole chain has been measured.
  SumChain(chain);
}

Block::Pen Block::GetPen() const {
  const Blockly* blockly = GetBlockly();
  const bool current = blockly && blockly->GetCurrentBlock() == this;
  return current ? Pen{kCurrentBlockPen, 2} : Pen{kBlockPen, 1};
}

void Block::RenderSelf(gui::Painter& painter) {
  Shape& shape = SharedShape();
  // Pen and brush are set again for every block, since blocks drawn before this one may have used
  // others.
  shape.SetPen(GetPen().color, GetPen().width);
  shape.SetBrush(brush_);
  const int w = widthUnitCount;
  const int h = heightUnitCount;
  // The box, the tab below it and the width of a pen around.
  const gui::Rect reach = gui::Rect{static_cast<double>(Left()), static_cast<double>(Top()),
                                    static_cast<double>(Width()), static_cast<double>(Height() + 8)}
                              .Grown(Const::UnitSize);
  // Leaves out this block alone; Render still goes on to the next one in the chain.
  if (!painter.IsVisible(reach)) return;
  if (IsStatement()) {
    shape.DrawPrevConnection(painter, w, leftUnitCount, topUnitCount);
    shape.DrawNextConnection(painter, w, leftUnitCount,
                             topUnitCount + h - Const::ConnectionHeightUnitCount);
  } else {
    if (IsOutput()) {
      shape.DrawRoundedBox(painter, w, h, leftUnitCount, topUnitCount);
    } else {
      shape.DrawUpEdge(painter, w, 0, leftUnitCount, topUnitCount);
      shape.DrawDownEdge(painter, w, 0, leftUnitCount,
                         topUnitCount + h - Const::BlockEdgeHeightUnitCount);
      shape.DrawLeftEdge(painter, h, 0, leftUnitCount, topUnitCount);
    }
  }
  // The rows come after the outline, so that they are painted over it.
  for (const auto& row : rows_) row->Render(painter);
}

void Block::Render(gui::Painter& painter) {
  for (Block* block = this; block; block = block->GetNextBlock()) block->RenderSelf(painter);
}

// The bands along the top and bottom edges belong to the block itself, two units high for a
// statement and one for other blocks. In a statement 12 units high these are units 0 to 2 and 10
// to 12. Between them the rows decide, and a point that hits no part gives null.
BlockInputField* Block::HitSelf(double x, double y) {
  const int band = (IsStatement() ? 2 : 1) * Const::UnitSize;
  const bool across = Left() < x && x < Left() + Width();
  const bool topBand = Top() < y && y < Top() + band;
  const bool bottomBand = Top() + Height() - band < y && y < Top() + Height();
  if (across && (topBand || bottomBand)) return this;
  for (const auto& row : rows_) {
    if (BlockInputField* hit = row->GetMouseUI(x, y)) return hit;
  }
  return nullptr;
}

BlockInputField* Block::GetMouseUI(double x, double y) {
  for (Block* block = this; block; block = block->GetNextBlock()) {
    const auto inBox = [&](int width, int height) {
      return block->Left() <= x && x <= block->Left() + width && block->Top() <= y &&
             y <= block->Top() + height;
    };
    // The total box spans the chain from this block down, so a point outside it can't hit anything
    // further below.
    if (!inBox(block->TotalWidth(), block->TotalHeight())) return nullptr;
    // Once the point lies in one block's own reach, that block's answer is final, even if it is
    // null.
    if (inBox(block->MaxWidth(), block->MaxHeight())) return block->HitSelf(x, y);
  }
  return nullptr;
}

void Block::OnMouseDown(ui::MouseEvent& event) {
  // Later moves are reckoned from this point and position rather than from the previous move, so
  // rounding to units doesn't add up.
  start = event.GetScreenPos();
  startLeftUnitCount = leftUnitCount;
  startTopUnitCount = topUnitCount;
  isMouseDown = true;
}

void Block::OnMouseMove(ui::MouseEvent& event) {
  // isMouseDown alone is not enough, because it stays set if the release never reached this block.
  if (!isMouseDown || !isDraggable || !Blockly::IsLeftButtonHeld()) return;
  Blockly* blockly = GetBlockly();
  if (!blockly) return;
  // Holds the block while it is taken from the connection that may have been its owner.
  BlockPtr dragged = shared_from_this();
  const gui::Point pointer = event.GetScreenPos();
  if (!isDragging) {
    const gui::Point moved = pointer - start;
    if (std::abs(moved.x) < kDragThreshold && std::abs(moved.y) < kDragThreshold) return;
    if (isDragClone) {
      // Clone copies the state of the press, so it must run before isMouseDown is cleared below.
      dragged = Clone();
      // Turns the palette position into a workspace position: at left 5 with an offset of three
      // units, the clone starts at 2.
      dragged->startLeftUnitCount = leftUnitCount - blockly->offsetX / Const::UnitSize;
      dragged->startTopUnitCount = topUnitCount - blockly->offsetY / Const::UnitSize;
      // The palette block goes back to rest; the clone carries on with the press.
      isMouseDown = false;
      blockly->OnCreateBlock(*dragged);
    }
    dragged->isDragging = true;
    blockly->CaptureMouse(dragged.get());
    blockly->SetCurrentBlock(dragged.get());
  }
  // Does nothing on later moves, when the links above are already gone.
  dragged->DetachForDrag();
  // Floor keeps the steps even on both sides of the start: half a unit to the right gives 0, half
  // a unit to the left gives -1. Truncation would make the step around zero twice as wide.
  const int dx = static_cast<int>(std::floor((pointer.x - dragged->start.x) / Const::UnitSize));
  const int dy = static_cast<int>(std::floor((pointer.y - dragged->start.y) / Const::UnitSize));
  blockly->AddBlock(dragged);
  dragged->SetLeftTopUnitCount(dragged->startLeftUnitCount + dx, dragged->startTopUnitCount + dy);
  // Only positions change in a move, so the chain is placed again without being measured.
  dragged->UpdateLeftTopUnitCount();
  blockly->Invalidate();
}

void Block::DetachForDrag() {
  // Only the links to what holds this block are cut. The next connection is left alone, so the
  // blocks below go along with the drag.
  for (auto* connection : {previousConnection ? &*previousConnection : nullptr,
                           outputConnection ? &*outputConnection : nullptr}) {
    if (!connection || !connection->IsConnection()) continue;
    const BlockPtr self = shared_from_this();
    if (Blockly* blockly = GetBlockly()) blockly->AddBlock(self);
    const BlockPtr left = connection->Disconnection();
    // What stays behind has lost a part, so it is laid out again from its top.
    if (Block* top = left ? left->GetTopBlock() : nullptr) top->UpdateLayout();
  }
}

void Block::OnMouseUp(ui::MouseEvent& event) {
  // Keeps the block alive to the end of the handler, even if the workspace gives up its reference.
  const BlockPtr self = shared_from_this();
  Blockly* blockly = GetBlockly();
  if (isDragging && blockly && blockly->IsInnerDeleteArea(event.GetScreenPos())) {
    blockly->RemoveBlock(*this);
    blockly->OnDestroyBlock(*this);
    blockly->SetCurrentBlock(nullptr);
    isMouseDown = isDragging = false;
    blockly->ReleaseMouseCapture();
    DestroyLater(self);
    blockly->Invalidate();
    return;
  }
  // Only a real drag tries to connect; otherwise a mere click on a block that touches another
  // could join them.
  if (isDragging && blockly) CheckConnection();
  // A palette block never becomes current: only workspace blocks are deleted and pasted.
  if (blockly && !isDragClone) blockly->SetCurrentBlock(this);
  isMouseDown = isDragging = false;
  if (blockly) {
    blockly->ReleaseMouseCapture();
    blockly->Invalidate();
  }
}

// Made anew from the definition: field values, plugged blocks and the chain below are not copied.
// The copied press data lets a drag carry on with the clone.
BlockPtr Block::Clone() const {
  BlockPtr clone = Create();
  clone->Init(GetBlockly(), definition_);
  clone->leftUnitCount = leftUnitCount;
  clone->topUnitCount = topUnitCount;
  clone->start = start;
  clone->startLeftUnitCount = startLeftUnitCount;
  clone->startTopUnitCount = startTopUnitCount;
  clone->isMouseDown = isMouseDown;
  clone->isDraggable = true;
  // The clone moves itself when dragged, instead of making further clones.
  clone->isDragClone = false;
  clone->UpdateLayout();
  // Comes after the layout, since the connection regions are taken from the position and size
  // found there.
  clone->OnSizeChange();
  return clone;
}

bool Block::CheckConnection() {
  Blockly* blockly = GetBlockly();
  if (!blockly) return false;
  // A copy of the list, because connecting removes blocks from the workspace. It also keeps the
  // candidates alive meanwhile.
  const std::vector<BlockPtr> candidates = blockly->GetBlocks();
  for (const BlockPtr& candidate : candidates) {
    // The first candidate that accepts wins, so the order of the list decides between overlapping
    // ones.
    if (candidate.get() != this && ConnectionBlock(*candidate)) return true;
  }
  return false;
}

// Compares the distance between centres with half the summed sizes, so boxes that merely touch
// count as overlapping. With lefts of 10 and 24 and widths of 14, the centres are 17 and 31, and
// 14 <= 14 holds. For the other block, isSingleBlock chooses between its own reach and that of its
// whole chain.
bool Block::IsIntersect(const Block& block, bool isSingleBlock) const {
  const double w = widthUnitCount, h = heightUnitCount;
  const double ow = isSingleBlock ? block.maxWidthUnitCount : block.totalWidthUnitCount;
  const double oh = isSingleBlock ? block.maxHeightUnitCount : block.totalHeightUnitCount;
  const double dx = std::abs((leftUnitCount + w / 2) - (block.leftUnitCount + ow / 2));
  const double dy = std::abs((topUnitCount + h / 2) - (block.topUnitCount + oh / 2));
  return dx <= (w + ow) / 2 && dy <= (h + oh) / 2;
}

bool Block::ConnectionBlock(Block& block) {
  // The candidate's chain is walked down only to the first block that this one overlaps.
  Block* candidate = &block;
  // Goes down while the point of overlap lies in the chain but not in this candidate. It also
  // stops at the dragged block itself, which must not be joined to its own chain.
  while (candidate && candidate != this && IsIntersect(*candidate, false) &&
         !IsIntersect(*candidate, true)) {
    candidate = candidate->GetNextBlock();
  }
  if (!candidate || candidate == this || !IsIntersect(*candidate, true)) return false;
  DebugChannel& trace = GetModuleDebug("BlockDebug");
  if (trace.IsEnabled()) {
    trace.Format("drop {} at {},{} {}x{} on {} at {},{} {}x{}", GetType(), leftUnitCount,
                 topUnitCount, widthUnitCount, heightUnitCount, candidate->GetType(),
                 candidate->leftUnitCount, candidate->topUnitCount, candidate->maxWidthUnitCount,
                 candidate->maxHeightUnitCount);
  }

  // Dropped lower than the candidate's top: it goes below. The candidate's next connection may be
  // taken, since SpliceInto moves what hangs there.
  if (topUnitCount > candidate->topUnitCount && previousConnection && candidate->nextConnection &&
      previousConnection->IsMatch(&*candidate->nextConnection)) {
    if (trace.IsEnabled()) trace.Format("attached below {}", candidate->GetId());
    return AttachBelow(*candidate);
  }
  // Dropped higher: it goes above, but only if both ends are free, so nothing is ever inserted
  // above a block that already hangs from another.
  if (topUnitCount < candidate->topUnitCount && nextConnection && !nextConnection->IsConnection() &&
      candidate->previousConnection && !candidate->previousConnection->IsConnection() &&
      nextConnection->IsMatch(&*candidate->previousConnection)) {
    if (trace.IsEnabled()) trace.Format("attached above {}", candidate->GetId());
    return AttachAbove(*candidate);
  }
  // Inputs are tried last, and also when both tops are equal.
  for (const auto& row : candidate->rows_) {
    if (row->ConnectionBlock(*this)) return true;
  }
  return false;
}

// Puts this block and its chain into a link that may already hold something. The caller must have
// made sure that previousConnection exists.
void Block::SpliceInto(Connection& upper) {
  const BlockPtr self = shared_from_this();
  Blockly* blockly = GetBlockly();
  // A block held by a connection is no longer one of the workspace's own.
  if (blockly) blockly->RemoveBlock(*this);
  // The old holding is taken out before Connect, and kept alive here until it finds a new place.
  const BlockPtr displaced = upper.Disconnection();
  upper.Connect(*previousConnection);
  if (!displaced) return;
  // What was displaced goes under the end of the inserted chain: dropping B-D on A in A-C gives
  // A-B-D-C. If the last block has no next connection, the displaced chain becomes a loose one in
  // the workspace.
  if (Block* last = GetLastNextBlock(); last->nextConnection) {
    last->nextConnection->Connect(*displaced->previousConnection);
  } else if (blockly) {
    blockly->AddBlock(displaced, true);
  }
}

bool Block::AttachBelow(Block& candidate) {
  SpliceInto(*candidate.nextConnection);
  SetLeftTopUnitCount(candidate.leftUnitCount, candidate.topUnitCount + candidate.heightUnitCount);
  // The layout starts from the top, because blocks further up may have to grow around the
  // newcomer.
  if (Block* top = GetTopBlock()) top->UpdateLayout();
  return true;
}

bool Block::AttachAbove(Block& candidate) {
  // Keeps the candidate alive between its removal from the workspace and the moment the connection
  // holds it.
  const BlockPtr held = candidate.shared_from_this();
  if (Blockly* blockly = GetBlockly()) blockly->RemoveBlock(candidate);
  nextConnection->Connect(*candidate.previousConnection);
  // The block moves so that the candidate can stay put: with the candidate at 30 and a height of
  // 12 it goes to 18, and the layout then sets the candidate at 30 again.
  SetLeftTopUnitCount(candidate.leftUnitCount, candidate.topUnitCount - heightUnitCount);
  if (Block* top = GetTopBlock()) top->UpdateLayout();
  return true;
}

void Block::ForEach(const PartCallback& callback) {
  for (Block* block = this; block; block = block->GetNextBlock()) {
    // The starting block isn't passed to the callback; those below are, each before its own parts.
    if (block != this) callback(*block);
    for (const auto& row : block->rows_) row->ForEach(callback);
  }
}

// The map doesn't own the parts; the rows do. A second part of the same name replaces the first,
// and lookups then find just the later one.
void Block::MapInputField(const std::string& name, BlockInputField* part) {
  const auto found = std::ranges::find(inputFieldMap_, name, &NamedPart::first);
  if (found == inputFieldMap_.end()) {
    inputFieldMap_.emplace_back(name, part);
  } else {
    found->second = part;
  }
}

BlockInputField* Block::GetInputField(const std::string& name) const {
  const auto found = std::ranges::find(inputFieldMap_, name, &NamedPart::first);
  return found == inputFieldMap_.end() ? nullptr : found->second;
}

std::string Block::GetFieldValue(const std::string& name) const {
  const BlockInputField* part = GetInputField(name);
  return part ? part->GetFieldValue() : std::string();
}

std::string Block::GetValueAsString(const std::string& name) const {
  const BlockInputField* part = GetInputField(name);
  return part ? part->GetValueAsString() : std::string();
}

std::string Block::GetBlockCode() const {
  const bool lua = GetLanguage() == "lua";
  std::string code;
  for (const Block* block = this; block; block = block->GetNextBlock()) {
    // The line break comes even if a block yields no code, so three blocks of which the middle one
    // is silent leave an empty line between the other two.
    if (block != this) code += '\n';
    if (!lua && block->definition_->ToZEM) code += block->definition_->ToZEM(*block);
  }
  return code;
}

void Block::WriteXml(Helper::XmlSink& sink) const {
  // The next block's element lies inside the one before it, so the elements stay open until the
  // chain ends. Three blocks give three opens in a row, with their parts between, and then three
  // closes.
  std::size_t open = 0;
  for (const Block* block = this; block; block = block->GetNextBlock(), ++open) {
    // Its attributes and its named parts, in row order; the next block's element follows them.
    sink.Open("Block");
    sink.Attribute("type", block->GetType());
    sink.Attribute("leftUnitCount", block->leftUnitCount);
    sink.Attribute("topUnitCount", block->topUnitCount);
    for (const auto& row : block->rows_) {
      for (const auto& part : row->GetInputFields()) {
        const std::string& name = part->GetName();
        // Writes only the part that a lookup by name would find, so that an unnamed or replaced
        // part isn't stored where loading couldn't put it back.
        if (!name.empty() && block->GetInputField(name) == part.get()) part->WriteXml(sink);
      }
    }
  }
  for (; open > 0; --open) sink.Close();
}

void Block::LoadFromXmlNode(const xml::Node& node) {
  Blockly* blockly = GetBlockly();
  struct Work {
    const xml::Node* node;
    Block* block;
    int nesting;
    /// In this block's own chain, not in a chain plugged into an input.
    bool chained;
  };
  // The blocks plugged into a block's inputs are read before the chain goes on below it, so that
  // the work waiting stays short and each element is read while it is still in the cache: were the
  // chain first, the inputs of every block of a long chain would wait for its end. For the same
  // reason each block of the chain is laid out as soon as everything in it has been read, as
  // `UpdateLayout` would lay it out afterwards.
  std::vector<Work> pending{{&node, this, 0, true}};
  std::vector<Block*> chain;
  // The chain block whose contents are now being read. It is laid out when the next chain block
  // comes up, or after the loop if it was the last.
  Block* reading = nullptr;
  while (!pending.empty()) {
    const Work work = pending.back();
    pending.pop_back();
    if (work.chained) {
      // What was plugged into the block above has all been read: it came after it in the list.
      if (reading) reading->LayOutBelow(chain);
      reading = work.block;
    }
    // Marks where this block's plugs will begin in the list. The chain below is inserted at this
    // place, under the plugs: with X waiting, next block N and plugs P and Q, the list is X, N, P,
    // Q, and is taken from the end.
    const std::size_t plugs = pending.size();
    Block& block = *work.block;
    // Matters only for the first block of the chain; the layout sets the others from the block
    // above them.
    block.SetLeftTopUnitCount(Helper::NumberAttr(*work.node, "leftUnitCount"),
                              Helper::NumberAttr(*work.node, "topUnitCount"));
    for (const xml::Node& child : work.node->children) {
      if (!child.IsElement()) continue;
      if (child.name == "Block") {
        // The chain below: only through a next connection that is still free.
        const BlockPtr below =
            blockly ? blockly->GetBlockInstanceByType(child.attr["type"].TextOr()) : nullptr;
        // A block that can't be made or joined is dropped along with everything inside its
        // element, since that element is never put on the list.
        if (!below || !below->previousConnection || !block.nextConnection ||
            block.nextConnection->IsConnection()) {
          continue;
        }
        // From here on the connection keeps the new block alive, so the list can hold a plain
        // pointer to it.
        block.nextConnection->Connect(*below->previousConnection);
        pending.insert(pending.begin() + static_cast<std::ptrdiff_t>(plugs),
                       {&child, below.get(), work.nesting, work.chained});
        continue;
      }
      BlockInputField* part = block.GetInputField(child.attr["name"].TextOr());
      // An element whose name the definition no longer gives to a part is passed over.
      if (!part) continue;
      part->LoadFromXmlNode(child);
      auto* input = dynamic_cast<Input*>(part);
      const xml::Node* plugged = input ? child.Child("Block") : nullptr;
      // The part's own value has been loaded by now, so at the limit only the plugged block is
      // lost. The outer chain has nesting 0, and blocks further down a chain keep the nesting of
      // its first.
      if (!plugged || !blockly || work.nesting >= kMaxInputNesting) continue;
      const BlockPtr inner = blockly->GetBlockInstanceByType(plugged->attr["type"].TextOr());
      if (inner && input->PlugLoaded(*inner))
        pending.push_back({plugged, inner.get(), work.nesting + 1, false});
    }
  }
  // No further chain block came to set off the layout of the last one.
  if (reading) reading->LayOutBelow(chain);
  SumChain(chain);
}

}  // namespace tovimar::ruz::blockly

/*
 * Implements what blocks, rows, inputs and fields share: text storage, grid geometry, mouse
 * forwarding, edit focus and walks along connections. A part reaches its neighbours and the editor
 * through its owning block, so those lookups give null or an empty string without one. An edit
 * runs from OnFocusIn through BeginEdit, which fills and shows the editor's overlay, to FocusOut
 * or CommitEdit, which pass through EndEdit. Both ends lay the structure out again from its top
 * block, since the edit flag can widen a part.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlockInputField.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <set>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlocklyEditor.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Helper.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Validator.h"
#include "engine/gui/Font.h"

namespace tovimar::ruz::blockly {
namespace {

/// The texts that parts are given most, shared without a lock.
const std::array<std::string, 4>& CommonTexts() {
  // The order matters: the constructor takes entry 0 for name and type and entry 1 for both
  // colours.
  static const std::array<std::string, 4> texts{"", "#ffffff", "#000000", "#ffffff00"};
  return texts;
}

}  // namespace

BlockInputField::BlockInputField()
    : name_(&CommonTexts()[0]),
      type_(&CommonTexts()[0]),
      color_(&CommonTexts()[1]),
      backgroundColor_(&CommonTexts()[1]) {}

// Equal texts give the same address: a second insert of a text finds the element that the first
// one stored.
const std::string& BlockInputField::SharedText(std::string text) {
  for (const std::string& common : CommonTexts()) {
    if (common == text) return common;
  }
  // Set elements stay where they are, and texts are never taken out: the references last.
  static std::mutex lock;
  static std::set<std::string, std::less<>> texts;
  const std::lock_guard guard(lock);
  return *texts.insert(std::move(text)).first;
}

void BlockInputField::Init(Block* block, const BlockArgument* option) {
  block_ = block;
  option_ = option;
  // Without a record the part keeps the constructor's name, type and colours.
  if (!option) return;
  name_ = &option->name;
  type_ = &option->type;
  value_ = GetOptionText();
  // The record's text becomes value and label as it is; the validator runs only in SetFieldValue.
  label_ = value_;
  if (option->color) ShareColor(*option->color);
  if (!name_->empty() && block) block->MapInputField(*name_, this);
}

const std::string& BlockInputField::GetText() const { return text_ ? *text_ : CommonTexts()[0]; }

void BlockInputField::SetText(std::string text) {
  if (text_) {
    *text_ = std::move(text);
  } else {
    text_ = std::make_unique<std::string>(std::move(text));
  }
}

std::string BlockInputField::GetOptionText() const {
  if (!option_) return "";
  // The function wins over the fixed text and runs on each call, so the result can differ between
  // calls.
  return option_->textFunction ? option_->textFunction() : option_->text;
}

PartRef BlockInputField::Weak() {
  return block_ ? PartRef(block_->weak_from_this(), this) : PartRef();
}

void BlockInputField::SetTotalWidthHeightUnitCount(int width, int height) {
  totalWidthUnitCount = width;
  totalHeightUnitCount = height;
}

void BlockInputField::SetMaxWidthHeightUnitCount(std::optional<int> width,
                                                 std::optional<int> height) {
  // A max of 0 counts as unset: with width 5, a max of 0 becomes 5, while a max of 8 stays 8.
  const auto keep = [](int max, int size) { return max != 0 ? max : size; };
  maxWidthUnitCount = width.value_or(keep(maxWidthUnitCount, widthUnitCount));
  maxHeightUnitCount = height.value_or(keep(maxHeightUnitCount, heightUnitCount));
}

void BlockInputField::SetWidthHeightUnitCount(std::optional<int> width, std::optional<int> height) {
  const int w = width.value_or(widthUnitCount);
  const int h = height.value_or(heightUnitCount);
  if (w == widthUnitCount && h == heightUnitCount) return;
  widthUnitCount = w;
  heightUnitCount = h;
  // Growing from 4 to 6 lifts a max of 5 to 6; shrinking to 3 afterwards leaves it at 6.
  maxWidthUnitCount = std::max(maxWidthUnitCount, w);
  maxHeightUnitCount = std::max(maxHeightUnitCount, h);
  OnSizeChange();
}

void BlockInputField::SetLeftTopUnitCount(int left, int top) {
  if (left == leftUnitCount && top == topUnitCount) return;
  leftUnitCount = left;
  topUnitCount = top;
  OnSizeChange();
}

int BlockInputField::GetTextWidthUnitCount(std::string_view text) {
  static const gui::Font font = gui::Font::Parse(Const::Font);
  const double pixels = text.empty() ? 0 : gui::TextWidth(text, font);
  // Rounds up so the text fits its units: at 4 pixels a unit, 41 pixels take 11 units.
  return static_cast<int>(std::ceil(pixels / Const::UnitSize));
}

gui::Point BlockInputField::GetOffset() const {
  // With left 10, max width 25 and width 20, x is 12.5; dividing by 2.0 keeps the half pixel.
  return {Left() + (MaxWidth() - Width()) / 2.0, Top() + (MaxHeight() - Height()) / 2.0};
}

void BlockInputField::OnMouseDown(ui::MouseEvent& event) {
  // A block may be its own owner; the comparison keeps it from calling itself without end.
  if (block_ && block_ != this) block_->OnMouseDown(event);
}

void BlockInputField::OnMouseMove(ui::MouseEvent& event) {
  if (block_ && block_ != this) block_->OnMouseMove(event);
}

void BlockInputField::OnMouseUp(ui::MouseEvent& event) {
  if (block_ && block_ != this) block_->OnMouseUp(event);
}

BlockInputField* BlockInputField::GetMouseUI(double x, double y) {
  // All four edges count as inside, so a point on the border of two touching parts hits both, and
  // the caller's order decides.
  const bool inside = Left() <= x && x <= Left() + Width() && Top() <= y && y <= Top() + Height();
  return inside ? this : nullptr;
}

void BlockInputField::OnFocusOut() {
  EndEdit();
  OnEndEdit();
}

void BlockInputField::OnFocusIn() {
  BeginEdit();
  OnBeginEdit();
}

void BlockInputField::FocusIn() {
  Blockly* blockly = GetBlocklyElement();
  BlockInputField* focused = blockly ? blockly->GetFocusUI() : nullptr;
  if (focused == this) return;
  // The old part must finish first: both use one overlay, and its EndEdit would hide the one
  // OnFocusIn has just shown.
  if (focused) focused->OnFocusOut();
  OnFocusIn();
}

void BlockInputField::FocusOut() {
  const PartRef self = Weak();
  OnFocusOut();
  Blockly* blockly = GetBlocklyElement();
  // Clears the focus only while it is still here, so a focus moved elsewhere during OnFocusOut
  // stays.
  if (self.Get() && blockly && blockly->GetFocusUI() == this) blockly->SetFocusUI(nullptr);
}

Block* BlockInputField::GetNextBlock() const {
  return block_ && block_->nextConnection ? block_->nextConnection->GetConnectionBlock() : nullptr;
}

Block* BlockInputField::GetLastNextBlock() const {
  Block* last = block_;
  // Follows the owning block's nextConnection, not the virtual GetNextBlock, so an input also gets
  // the end of its owner's chain. A block with nothing below is its own last.
  while (last && last->nextConnection && last->nextConnection->GetConnectionBlock()) {
    last = last->nextConnection->GetConnectionBlock();
  }
  return last;
}

Block* BlockInputField::GetOutputBlock() const {
  return block_ && block_->outputConnection ? block_->outputConnection->GetConnectionBlock()
                                            : nullptr;
}

Block* BlockInputField::GetPrevBlock() const {
  return block_ && block_->previousConnection ? block_->previousConnection->GetConnectionBlock()
                                              : nullptr;
}

Block* BlockInputField::GetTopBlock() const {
  Block* top = block_;
  while (top) {
    Block* up = top->GetPrevBlock();
    // The output connection is tried only when nothing is above, so the climb leaves a nested
    // block through the block it is plugged into. It ends only if the connections form no cycle.
    if (!up) up = top->GetOutputBlock();
    if (!up) break;
    top = up;
  }
  return top;
}

Blockly* BlockInputField::GetBlocklyElement() const {
  return block_ ? block_->GetBlockly() : nullptr;
}

BlocklyEditor* BlockInputField::GetEditorElement() const {
  Blockly* blockly = GetBlocklyElement();
  return blockly ? blockly->GetEditorElement() : nullptr;
}

std::string BlockInputField::GetLanguage() const {
  Blockly* blockly = GetBlocklyElement();
  return blockly ? blockly->GetLanguage() : std::string();
}

int BlockInputField::EditWidth(int width) const {
  return edit_ ? std::max(width, Const::MinEditFieldWidthUnitCount) : width;
}

void BlockInputField::BeginEdit() {
  if (!IsCanEdit()) return;
  Blockly* blockly = GetBlocklyElement();
  BlocklyEditor* editor = GetEditorElement();
  if (!blockly || !editor) return;
  // The overlay is emptied before the new element is known, so a part that offers none leaves it
  // empty and edit_ unchanged.
  editor->ClearChildElement();
  const gui::Point offset = GetOffset();
  const auto px = [](double pixels) {
    return Value(static_cast<std::int64_t>(std::lround(pixels)));
  };
  // Adds the workspace offset to turn a position on the surface into one for the overlay.
  editor->SetStyleValue("left", px(offset.x + blockly->offsetX));
  editor->SetStyleValue("top", px(offset.y + blockly->offsetY));
  editor->SetStyleValue("width",
                        px(std::max(Width(), Const::MinEditFieldWidthUnitCount * Const::UnitSize)));
  editor->SetStyleValue("height", px(Height()));
  const auto element = GetFieldEditElement(*editor);
  if (!element) return;
  editor->InsertChildElement(element);
  editor->SetVisible(true);
  editor->UpdateLayout(true);
  // Must be set before the layout below, because EditWidth reads it to apply the minimum width.
  edit_ = true;
  if (Block* top = GetTopBlock()) top->UpdateLayout();
  blockly->Invalidate();
}

void BlockInputField::EndEdit() {
  // Cleared before the layout so that the part falls back to its own width. Nothing here requires
  // an open edit.
  edit_ = false;
  if (BlocklyEditor* editor = GetEditorElement()) editor->SetVisible(false);
  if (Block* top = GetTopBlock()) top->UpdateLayout();
  if (Blockly* blockly = GetBlocklyElement()) blockly->Invalidate();
}

void BlockInputField::SetFieldValue(const std::string& value) {
  // The record outlives the part, so its validator is read there rather than copied into each.
  value_ = option_ ? Validator::Apply(option_->validator, value) : value;
}

void BlockInputField::CommitEdit(const std::string& typed) {
  SetFieldValue(typed);
  // The label shows what the validator let through, not what was typed.
  label_ = value_;
  // Comes last because the part may be gone when it returns; no member may be touched after it.
  FocusOut();
}

std::optional<xml::Node> BlockInputField::SaveToXmlNode() const {
  // The tree is gathered from WriteXml, so a part describes its XML in one place for both forms.
  Helper::XmlTreeSink sink;
  WriteXml(sink);
  return sink.Take();
}

}  // namespace tovimar::ruz::blockly

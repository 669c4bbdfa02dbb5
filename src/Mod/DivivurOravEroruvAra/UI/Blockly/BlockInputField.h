#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/BlockDefinition.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Const.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/WeakRef.h"
#include "engine/data/Xml.h"
#include "engine/gui/Geometry.h"

namespace tovimar::gui {
class Painter;
}

namespace tovimar::ruz::ui {
class Element;
class MouseEvent;
}  // namespace tovimar::ruz::ui

namespace tovimar::ruz::blockly {

namespace Helper {
class XmlSink;
}

class Block;
class Blockly;
class BlocklyEditor;
class BlockInputField;

/// A part that turns null when its block (or, for the toolbox, its editor) ends.
using PartRef = ui::WeakRef<BlockInputField>;

/// What a part measures: its room in its row or block, its own box and, for a block, the room of
/// the block with its chain. Parts that give only width and height leave the max size equal.
struct Measure {
  int maxWidth = 0;
  int maxHeight = 0;
  int width = 0;
  int height = 0;
  int totalWidth = 0;
  int totalHeight = 0;

  static Measure Box(int width, int height) {
    return {width, height, width, height, width, height};
  }
};

/// The common base of blocks, rows, inputs and fields ("parts"). Every size and position is held
/// in grid units, as absolute positions on the surface the block lies on (the workspace, or the
/// toolbox for palette blocks); pixels are derived. A part hands its mouse events to its block, so
/// that any part drags its block; the editor decides which part is under the pointer.
///
/// Parts are owned by their block (rows by the block, fields and inputs by their row) and know it
/// by a plain pointer. Whatever outlives an event refers to a part through `Weak()`.
class BlockInputField {
 public:
  BlockInputField();
  BlockInputField(const BlockInputField&) = delete;
  BlockInputField& operator=(const BlockInputField&) = delete;
  virtual ~BlockInputField() = default;

  /// The second phase of construction, which may call virtuals. `option` may be null; it is the
  /// definition's record and outlives the part.
  virtual void Init(Block* block, const BlockArgument* option);

  // Properties.
  virtual std::string_view GetClassName() const { return "BlockInputField"; }
  const std::string& GetName() const { return *name_; }
  const std::string& GetType() const { return *type_; }
  Block* GetBlock() const { return block_; }
  const BlockArgument* GetOption() const { return option_; }
  const std::string& GetColor() const { return *color_; }
  void SetColor(std::string color) { color_ = &SharedText(std::move(color)); }
  const std::string& GetBackgroundColor() const { return *backgroundColor_; }
  void SetBackgroundColor(std::string color) { backgroundColor_ = &SharedText(std::move(color)); }
  bool IsEdit() const { return edit_; }
  const std::string& GetValue() const { return value_; }
  void SetValue(std::string value) { value_ = std::move(value); }
  const std::string& GetLabel() const { return label_; }
  void SetLabel(std::string label) { label_ = std::move(label); }
  const std::string& GetText() const;
  void SetText(std::string text);

  /// The record's `text`.
  std::string GetOptionText() const;
  virtual bool IsField() const { return false; }
  virtual bool IsInput() const { return false; }
  virtual bool IsBlock() const { return false; }

  /// A reference that turns null when the part ends.
  virtual PartRef Weak();

  // Geometry, in units unless a name says pixels.
  int leftUnitCount = 0, topUnitCount = 0;
  int widthUnitCount = 0, heightUnitCount = 0;
  int maxWidthUnitCount = 0, maxHeightUnitCount = 0;
  int totalWidthUnitCount = 0, totalHeightUnitCount = 0;
  int Left() const { return leftUnitCount * Const::UnitSize; }
  int Top() const { return topUnitCount * Const::UnitSize; }
  int Width() const { return widthUnitCount * Const::UnitSize; }
  int Height() const { return heightUnitCount * Const::UnitSize; }
  int MaxWidth() const { return maxWidthUnitCount * Const::UnitSize; }
  int MaxHeight() const { return maxHeightUnitCount * Const::UnitSize; }
  int TotalWidth() const { return totalWidthUnitCount * Const::UnitSize; }
  int TotalHeight() const { return totalHeightUnitCount * Const::UnitSize; }

  struct Units {
    int width = 0;
    int height = 0;
  };
  Units GetTotalWidthHeightUnitCount() const { return {totalWidthUnitCount, totalHeightUnitCount}; }
  Units GetMaxWidthHeightUnitCount() const { return {maxWidthUnitCount, maxHeightUnitCount}; }
  Units GetWidthHeightUnitCount() const { return {widthUnitCount, heightUnitCount}; }
  /// Position, as width left and height top.
  Units GetLeftTopUnitCount() const { return {leftUnitCount, topUnitCount}; }
  void SetTotalWidthHeightUnitCount(int width, int height);
  /// A missing side keeps the current max, or the current size if no max was set.
  void SetMaxWidthHeightUnitCount(std::optional<int> width, std::optional<int> height);
  /// Raises the max size to at least the size; calls OnSizeChange only on a real change.
  void SetWidthHeightUnitCount(std::optional<int> width, std::optional<int> height);
  void SetLeftTopUnitCount(int left, int top);
  /// Measures the part and what lies in it.
  virtual Measure UpdateWidthHeightUnitCount() { return {}; }
  /// Places what lies in the part.
  virtual void UpdateLeftTopUnitCount() {}
  virtual void OnSizeChange() {}

  // Text metrics.
  static int GetTextWidthUnitCount(std::string_view text);
  static int GetTextHeightUnitCount() { return Const::TextHeightUnitCount; }
  static int GetLineHeightUnitCount() { return Const::LineHeightUnitCount; }
  static int GetUnitSize() { return Const::UnitSize; }
  static int GetFontSize() { return Const::FontSize; }
  static int GetSingleLineTextHeight() { return Const::SingleLineTextHeight; }
  static const char* GetFont() { return Const::Font; }

  /// Where the part's box is drawn: centred in its max box, in pixels.
  gui::Point GetOffset() const;
  virtual void RenderContent(gui::Painter&) {}
  virtual void Render(gui::Painter&) {}
  virtual void UpdateLayout() {}

  virtual void OnMouseDown(ui::MouseEvent& event);
  virtual void OnMouseMove(ui::MouseEvent& event);
  virtual void OnMouseUp(ui::MouseEvent& event);
  virtual void OnMouseWheel(ui::MouseEvent&) {}
  /// The part under a pixel point of the surface, or null.
  virtual BlockInputField* GetMouseUI(double x, double y);

  /// Ends an edit without committing it.
  virtual void OnFocusOut();
  /// Begins an edit.
  virtual void OnFocusIn();
  /// Moves the editor's focus here; the editor's focused part itself is changed by the editor.
  virtual void FocusIn();
  /// Ends the edit and gives up the editor's focus. The part may be gone afterwards only if its
  /// block was deleted meanwhile; callers hold `Weak()` across it.
  virtual void FocusOut();

  /// Tries to connect a dropped block here; true when it was connected.
  virtual bool ConnectionBlock(Block&) { return false; }

  /// The block chained below the owning block (for an input, the block plugged into it).
  virtual Block* GetNextBlock() const;
  Block* GetLastNextBlock() const;
  Block* GetOutputBlock() const;
  Block* GetPrevBlock() const;
  /// The topmost block of the structure: every relayout after a change starts there.
  Block* GetTopBlock() const;

  BlocklyEditor* GetEditorElement() const;
  Blockly* GetBlocklyElement() const;
  virtual bool IsCanEdit() const { return false; }
  /// What the edit overlay shows; null for parts that edit in a dialog.
  virtual std::shared_ptr<ui::Element> GetFieldEditElement(ui::Element&) { return nullptr; }
  static int GetMinEditFieldWidthUnitCount() { return Const::MinEditFieldWidthUnitCount; }
  void BeginEdit();
  void EndEdit();
  virtual void OnBeginEdit() {}
  virtual void OnEndEdit() {}
  std::string GetLanguage() const;

  virtual std::string GetFieldValue() const { return value_; }
  /// Through the validator; a validator that finds nothing stores "".
  void SetFieldValue(const std::string& value);
  /// A typed text through the validator, as value and label; then the edit ends, and the part may
  /// be gone as after FocusOut.
  void CommitEdit(const std::string& typed);
  /// The text a generator puts into the code.
  virtual std::string GetValueAsString() const { return value_; }

  /// Writes the part's element of the workspace XML; parts that save nothing write nothing.
  virtual void WriteXml(Helper::XmlSink&) const {}
  /// The part's element as a tree; none for parts that save nothing.
  std::optional<xml::Node> SaveToXmlNode() const;
  virtual void LoadFromXmlNode(const xml::Node&) {}

 protected:
  /// Both outlive the part, as the definition does.
  void SetIdentity(const std::string& name, const std::string& type) {
    name_ = &name;
    type_ = &type;
  }
  /// Colours that outlive the part, such as the definition's: kept without a copy.
  void ShareColor(const std::string& color) { color_ = &color; }
  void ShareBackgroundColor(const std::string& color) { backgroundColor_ = &color; }
  /// One lasting copy of each text, for the few colours that parts are given.
  static const std::string& SharedText(std::string text);
  /// Also raises the size while the part is edited.
  int EditWidth(int width) const;

 private:
  // What a layout reads of every part comes first, beside the geometry, and the name after it: a
  // pass over a structure too large for the cache then reads two lines of each part, not four.
  // What is the same for every part of a kind (name, type, colours) is shared rather than copied
  // into each, since a workspace holds many thousands of parts.
  bool edit_ = false;
  std::string value_;
  std::string label_;
  const std::string* name_;
  const std::string* type_;
  Block* block_ = nullptr;
  const BlockArgument* option_ = nullptr;
  const std::string* color_;
  const std::string* backgroundColor_;
  /// Only a text area keeps a text of its own.
  std::unique_ptr<std::string> text_;
};

/// Walks every part and every block of a structure once.
using PartCallback = std::function<void(BlockInputField&)>;

}  // namespace tovimar::ruz::blockly

#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlockInputField.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Connection.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/WeakRef.h"
#include "engine/gui/Color.h"

namespace tovimar::ruz::blockly {

class InputFieldContainer;

using BlockPtr = std::shared_ptr<Block>;

/// One instance of a block definition, on the workspace or in the toolbox. It builds its rows from
/// the definition's messages, carries up to three connections, lays out and draws itself and the
/// chain below it, follows the mouse when dragged, snaps when dropped, and writes its script text
/// and its XML element. Made with `Blockly::GetBlockInstanceByType`, or `Create` and then `Init`.
///
/// A chain is walked with loops, never by recursion down the chain, so that a chain as long as its
/// input costs no stack; only nesting in inputs recurses.
class Block final : public BlockInputField, public std::enable_shared_from_this<Block> {
 public:
  static BlockPtr Create();
  Block();
  ~Block() override;

  /// Builds rows and connections. `blockly` may be null for a block outside any editor.
  void Init(Blockly* blockly, std::shared_ptr<const BlockDefinition> definition);
  using BlockInputField::GetFieldValue;
  using BlockInputField::GetValueAsString;
  using BlockInputField::Init;
  std::string_view GetClassName() const override { return "Block"; }
  Blockly* GetBlockly() const { return blockly_.Get(); }
  int GetId() const { return id_; }
  const BlockDefinition& GetDefinition() const { return *definition_; }
  PartRef Weak() override;

  /// A new block of the same definition, with its numbers (position, sizes, press point) but the
  /// definition's default values and nothing connected.
  BlockPtr Clone() const;

  bool IsOutput() const { return outputConnection.has_value(); }
  bool IsStatement() const { return previousConnection || nextConnection; }
  bool IsBlock() const override { return true; }

  void OnSizeChange() override;
  /// Measures the block and the chain below it.
  Measure UpdateWidthHeightUnitCount() override;
  /// Places the rows and the chain below it.
  void UpdateLeftTopUnitCount() override;
  void UpdateLayout() override;
  /// Draws the block and the chain below it; the painter stands at the surface's origin.
  void Render(gui::Painter& painter) override;
  struct Pen {
    gui::Color color;
    int width;
  };
  /// The current block's pen when this is the editor's current block.
  Pen GetPen() const;
  /// The block's colour.
  gui::Color GetBrush() const { return brush_; }

  BlockInputField* GetMouseUI(double x, double y) override;
  void OnMouseDown(ui::MouseEvent& event) override;
  void OnMouseMove(ui::MouseEvent& event) override;
  void OnMouseUp(ui::MouseEvent& event) override;

  /// Offers the block to every top-level block; true when it was connected.
  bool CheckConnection();
  bool IsIntersect(const Block& block, bool isSingleBlock) const;
  bool ConnectionBlock(Block& block) override;
  /// Takes the block and its chain off the workspace and plugs its previous connection into
  /// `upper`. What `upper` held hangs below the chain's last block, or goes to the head of the
  /// workspace when that block has no next connection. Lays nothing out.
  void SpliceInto(Connection& upper);

  /// Every part of the block and of the blocks plugged into it, then the chain below.
  void ForEach(const PartCallback& callback);

  std::string GetFieldValue(const std::string& name) const;
  std::string GetValueAsString(const std::string& name) const;
  BlockInputField* GetInputField(const std::string& name) const;
  /// The block's text and that of the chain below, joined by line breaks.
  std::string GetBlockCode() const;

  /// The block's element with the chain below nested in it, one level a block.
  void WriteXml(Helper::XmlSink& sink) const override;
  /// Reads the block and everything below it and plugged into it, and lays it out.
  void LoadFromXmlNode(const xml::Node& node) override;

  const std::vector<std::unique_ptr<InputFieldContainer>>& GetRows() const { return rows_; }
  /// Registers a named part; a later part of the same name replaces it.
  void MapInputField(const std::string& name, BlockInputField* part);

  std::optional<Connection> outputConnection;
  std::optional<Connection> previousConnection;
  std::optional<Connection> nextConnection;

  bool isDraggable = true;
  bool isDragClone = false;
  bool isMouseDown = false;
  bool isDragging = false;
  gui::Point start;
  int startLeftUnitCount = 0;
  int startTopUnitCount = 0;

 private:
  void ParseMessageAndArg();
  /// The rows alone, without the chain.
  Measure MeasureSelf();
  /// The totals of each block of a measured chain, this block first, from the bottom up; the
  /// measure of this block.
  Measure SumChain(std::span<Block* const> chain);
  void PlaceSelf();
  /// Measures and places the block below the last block of `chain`, or where it is when `chain`
  /// is empty, and appends it: one step of `UpdateLayout`.
  void LayOutBelow(std::vector<Block*>& chain);
  void RenderSelf(gui::Painter& painter);
  BlockInputField* HitSelf(double x, double y);
  /// The block and those chained below it, top to bottom.
  std::vector<Block*> Chain();
  /// Hands every block hanging below this one to `out`, for teardown without recursion.
  void ReleaseHeld(std::vector<BlockPtr>& out);
  /// Takes the block off whatever holds it and relays out what it left.
  void DetachForDrag();
  bool AttachBelow(Block& candidate);
  bool AttachAbove(Block& candidate);

  ui::WeakRef<Blockly> blockly_;
  std::shared_ptr<const BlockDefinition> definition_;
  int id_;
  std::vector<std::unique_ptr<InputFieldContainer>> rows_;
  /// Name to part. A block has a handful of named parts: a list searched in turn is smaller and
  /// quicker than a tree of them.
  using NamedPart = std::pair<std::string, BlockInputField*>;
  std::vector<NamedPart> inputFieldMap_;
  gui::Color brush_ = gui::kWhite;
};

}  // namespace tovimar::ruz::blockly

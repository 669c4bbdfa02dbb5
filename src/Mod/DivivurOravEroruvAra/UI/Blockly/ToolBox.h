#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlockInputField.h"

namespace tovimar::ruz::blockly {

/// The strip along the editor's left side: a column of categories, and a palette with one block
/// of every type, category after category. It is also the editor's delete area. Its points are
/// pixels from the editor element's corner, without the pan offset. The editor owns it.
class ToolBox final : public BlockInputField {
 public:
  static constexpr int kPaletteLeft = 25;
  static constexpr int kBlockGap = 5;
  static constexpr int kWheelStep = 5;
  static constexpr int kWheelMargin = 5;
  static constexpr const char* kCategoryFont = "System;18;norm";

  void Init(Blockly& blockly);
  using BlockInputField::Init;
  std::string_view GetClassName() const override { return "ToolBox"; }
  PartRef Weak() override;
  Blockly* GetBlockly() const { return blockly_.Get(); }
  const std::optional<std::string>& GetCurrentCategoryName() const { return current_; }

  const std::vector<BlockCategory>& GetCategoryList() const { return categoryList_; }
  /// Builds the palette anew.
  void SetCategoryList(std::vector<BlockCategory> categoryList);
  const std::vector<BlockPtr>& GetPaletteBlocks() const { return blocks_; }

  void RenderCategory(gui::Painter& painter) const;
  /// Relative to the editor's content box.
  void Render(gui::Painter& painter) override;
  /// A whole palette block, or the toolbox itself; null right of the toolbox.
  BlockInputField* GetMouseUI(double x, double y) override;
  void OnMouseDown(ui::MouseEvent& event) override;
  void OnMouseMove(ui::MouseEvent&) override {}
  void OnMouseUp(ui::MouseEvent&) override {}
  void OnMouseWheel(ui::MouseEvent& event) override;
  void OnFocusOut() override {}
  void OnFocusIn() override {}
  void FocusIn() override {}
  void FocusOut() override {}
  /// The width stays 100 units whatever is passed.
  void SetToolBoxSize(std::optional<int> heightUnitCount);
  /// Also the delete area.
  static bool IsContainPoint(double x, double y);

  /// Shows a category as the one a click on its cell shows.
  void SelectCategory(std::size_t index);
  /// Moves the palette by one wheel notch: 1 up, -1 down.
  void Scroll(double delta);

  int categoryTotalWidth = 0;
  int categoryTotalHeight = 0;

 private:
  struct Home {
    int leftUnitCount, topUnitCount, widthUnitCount, heightUnitCount;
  };

  ui::WeakRef<Blockly> blockly_;
  std::optional<std::string> current_;
  std::vector<BlockPtr> blocks_;
  std::map<std::string, Home, std::less<>> blockMap_;
  std::vector<BlockCategory> categoryList_;
};

}  // namespace tovimar::ruz::blockly

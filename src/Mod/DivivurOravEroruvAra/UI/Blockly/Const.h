#pragma once

namespace tovimar::ruz::blockly {

/// The grid of the block editor. Every size and position of a block part is a whole number of
/// units; pixels are units times `UnitSize`.
struct Const {
  static constexpr int UnitSize = 4;
  static constexpr int ConnectionRegionWidthUnitCount = 16;
  static constexpr int ConnectionRegionHeightUnitCount = 4;
  /// The notch band at the top and the tab band at the bottom of a statement block.
  static constexpr int ConnectionHeightUnitCount = 2;
  /// What a row adds for a statement input.
  static constexpr int ConnectionWidthUnitCount = 16;
  static constexpr int BlockEdgeHeightUnitCount = 1;
  static constexpr int BlockEdgeWidthUnitCount = 1;
  static constexpr int LineHeightUnitCount = 6;
  static constexpr int FieldSpaceWidthUnitCount = 2;
  static constexpr int MinEditFieldWidthUnitCount = 30;
  static constexpr int MaxTextShowWidthUnitCount = 100;
  static constexpr int MinTextShowWidthUnitCount = 6;
  /// Also the delete area.
  static constexpr int ToolBoxWidthUnitCount = 100;
  static constexpr int ToolBoxCategoryWidthUnitCount = 20;
  static constexpr int ToolBoxCategoryHeightUnitCount = 20;

  // Text metrics, the same for every part.
  static constexpr int FontSize = LineHeightUnitCount * UnitSize * 3 / 5;
  static constexpr int SingleLineTextHeight = FontSize * 6 / 5;
  static constexpr int TextHeightUnitCount = (FontSize + UnitSize - 1) / UnitSize;
  static constexpr const char* Font = "System;14";
};

static_assert(Const::FontSize == 14 && Const::SingleLineTextHeight == 16);

}  // namespace tovimar::ruz::blockly

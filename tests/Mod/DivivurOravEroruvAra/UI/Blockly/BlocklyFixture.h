#pragma once

#include <array>
#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::blockly {

/// A window that holds one editor, 1200 by 700 pixels, at the screen's corner.
class BlocklyTest : public test::UiTest {
 protected:
  BlocklyTest() {
    Blockly::Register();
    ShowBody(
        R"(<Blockly id="b" style="position: absolute; left: 0px; top: 0px; width: 1200px; height: 700px; padding: 0px"/>)");
    editor_ = &ById<Blockly>("b");
  }

  /// A top-level block of that type at a place in units.
  Block& Add(const std::string& type, int left = 120, int top = 20) {
    BlockPtr block = editor_->GetBlockInstanceByType(type);
    block->SetLeftTopUnitCount(left, top);
    block->UpdateLayout();
    editor_->AddBlock(block);
    return *block;
  }
  /// The screen point of a surface point in units.
  gui::Point Screen(double leftUnits, double topUnits) const {
    const gui::Point corner = editor_->GetScreenPos() +
                              (editor_->GetContentGeometry().Position() - editor_->GetPosition());
    return {corner.x + editor_->offsetX + leftUnits * 4,
            corner.y + editor_->offsetY + topUnits * 4};
  }
  static void DragBy(gui::Point from, gui::Point to) { Drag(from, to); }

  Blockly* editor_ = nullptr;
};

/// Every part's place and size, the block first and in the order the block visits them.
inline std::vector<std::array<int, 8>> Geometry(Block& top) {
  std::vector<std::array<int, 8>> parts;
  const auto keep = [&](BlockInputField& part) {
    parts.push_back({part.leftUnitCount, part.topUnitCount, part.widthUnitCount,
                     part.heightUnitCount, part.maxWidthUnitCount, part.maxHeightUnitCount,
                     part.totalWidthUnitCount, part.totalHeightUnitCount});
  };
  keep(top);
  top.ForEach(keep);
  return parts;
}

}  // namespace tovimar::ruz::blockly

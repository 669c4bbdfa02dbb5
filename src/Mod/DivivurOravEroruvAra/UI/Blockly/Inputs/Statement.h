#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Inputs/Input.h"

namespace tovimar::ruz::blockly {

/// A C-shaped slot, open to the right, that takes a chain of statement blocks.
class InputStatement final : public Input {
 public:
  static constexpr int StatementWidthUnitCount = 6;

  std::string_view GetClassName() const override { return "InputStatement"; }
  void OnSizeChange() override;
  void Render(gui::Painter& painter) override;
  Measure UpdateWidthHeightUnitCount() override;
  void UpdateLeftTopUnitCount() override;
  bool ConnectionBlock(Block& block) override;
  BlockInputField* GetMouseUI(double x, double y) override;

  int inputWidthUnitCount = 0;
  int inputHeightUnitCount = Const::LineHeightUnitCount;

 protected:
  Connection::Type ConnectionType() const override { return Connection::Type::Statement; }
};

}  // namespace tovimar::ruz::blockly

#pragma once

#include <memory>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlockInputField.h"

namespace tovimar::ruz::blockly {

/// One row of a block: fields and inputs from left to right, which it owns. A statement input
/// stands alone in a row of its own, the statement row.
class InputFieldContainer final : public BlockInputField {
 public:
  /// With `isFillFieldSpace` the row begins with a space field.
  void Init(Block* block, bool isFillFieldSpace);
  using BlockInputField::Init;
  std::string_view GetClassName() const override { return "InputFieldContainer"; }

  /// Takes `inputField`, already initialised, and appends a space field after it when asked.
  void AddInputField(std::unique_ptr<BlockInputField> inputField, bool isFillFieldSpace);
  /// Makes room for this many parts, the space that begins the row included.
  void Reserve(std::size_t parts) { inputFields_.reserve(parts); }
  const std::vector<std::unique_ptr<BlockInputField>>& GetInputFields() const {
    return inputFields_;
  }
  bool IsEmpty() const { return inputFields_.empty(); }
  bool IsInputStatementContainer() const { return inputStatementContainer_; }
  void SetInputStatementContainer(bool is) { inputStatementContainer_ = is; }

  Measure UpdateWidthHeightUnitCount() override;
  void UpdateLeftTopUnitCount() override;
  bool ConnectionBlock(Block& block) override;
  BlockInputField* GetMouseUI(double x, double y) override;
  void Render(gui::Painter& painter) override;
  /// Each part, and each block plugged into an input with everything in it.
  void ForEach(const PartCallback& callback);

 private:
  std::vector<std::unique_ptr<BlockInputField>> inputFields_;
  bool inputStatementContainer_ = false;
};

}  // namespace tovimar::ruz::blockly

#pragma once

#include <memory>
#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/EditElements.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Inputs/Input.h"

namespace tovimar::ruz::blockly {

/// A slot that takes one value block. While empty it shows its own value, which is edited in
/// place and written into the code instead of a block.
class InputValue final : public Input {
 public:
  void Init(Block* block, const BlockArgument* option) override;
  std::string_view GetClassName() const override { return "InputValue"; }
  void Render(gui::Painter& painter) override;
  void OnSizeChange() override;
  Measure UpdateWidthHeightUnitCount() override;
  void UpdateLeftTopUnitCount() override;
  bool ConnectionBlock(Block& block) override;
  BlockInputField* GetMouseUI(double x, double y) override;
  bool IsCanEdit() const override;
  std::string GetShadowType() const;
  std::shared_ptr<ui::Element> GetFieldEditElement(ui::Element& parent) override;
  void OnBeginEdit() override;
  void OnEndEdit() override;
  /// The plugged block's code, else the value, quoted unless the shadow is numeric.
  std::string GetValueAsString() const override;

 protected:
  Connection::Type ConnectionType() const override { return Connection::Type::Value; }

 private:
  EditTextBox inputEl_;
};

}  // namespace tovimar::ruz::blockly

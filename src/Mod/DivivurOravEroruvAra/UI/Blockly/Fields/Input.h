#pragma once

#include <memory>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/EditElements.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Field.h"

namespace tovimar::ruz::ui {
class Input;
}

namespace tovimar::ruz::blockly {

/// A one-line text, or with "field_number" a number, edited in place.
class FieldInput : public Field {
 public:
  std::string_view GetClassName() const override { return "FieldInput"; }
  std::shared_ptr<ui::Element> GetFieldEditElement(ui::Element& parent) override;
  void OnBeginEdit() override;
  void OnEndEdit() override;
  /// A number bare, anything else quoted.
  std::string GetValueAsString() const override;

 protected:
  /// The edit's text box, null when none was made.
  std::shared_ptr<ui::Input> MakeTextBox(ui::Element& parent, std::string_view style);

  EditTextBox inputEl_;
};

}  // namespace tovimar::ruz::blockly

#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Field.h"

namespace tovimar::ruz::blockly {

/// The address of the dialog in which long texts are edited.
inline constexpr const char* kFieldEditTextAreaPage = "%ui%/Blockly/Pages/FieldEditTextArea.html";

/// A multi-line text, edited in a dialog.
class FieldTextarea final : public Field {
 public:
  std::string_view GetClassName() const override { return "FieldTextarea"; }
  void OnBeginEdit() override;
};

/// A JSON text, edited in the same dialog and kept in the encoder's form.
class FieldJson final : public Field {
 public:
  std::string_view GetClassName() const override { return "FieldJson"; }
  void OnBeginEdit() override;
  /// What the dialog's confirm does with the typed text.
  void ConfirmJson(const std::string& typed);
};

}  // namespace tovimar::ruz::blockly

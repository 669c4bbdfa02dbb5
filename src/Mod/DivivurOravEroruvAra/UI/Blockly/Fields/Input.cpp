/*
 * Edits a text or number in place through a single text box, which is made first, focused as the
 * edit begins and left as it ends.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Input.h"

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Input.h"

namespace tovimar::ruz::blockly {

std::shared_ptr<ui::Input> FieldInput::MakeTextBox(ui::Element& parent, std::string_view style) {
  return inputEl_.Make(parent, *this, style, GetType() == "field_number" ? "number" : "text");
}

std::shared_ptr<ui::Element> FieldInput::GetFieldEditElement(ui::Element& parent) {
  return MakeTextBox(parent, "width: 100%; height: 100%; font-size: 14px;");
}

void FieldInput::OnBeginEdit() { inputEl_.Begin(); }

void FieldInput::OnEndEdit() { inputEl_.End(); }

std::string FieldInput::GetValueAsString() const {
  // The number 12 is written as 12, the text abc as "abc".
  return GetType() == "field_number" ? GetValue() : "\"" + GetValue() + "\"";
}

}  // namespace tovimar::ruz::blockly

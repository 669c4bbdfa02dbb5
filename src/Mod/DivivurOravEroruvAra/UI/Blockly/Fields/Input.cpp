#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Input.h"

#include "Mod/DivivurOravEroruvAra/UI/Blockly/EditElements.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Input.h"

namespace tovimar::ruz::blockly {

std::shared_ptr<ui::Input> FieldInput::MakeTextBox(ui::Element& parent, std::string_view style) {
  const std::string type = GetType() == "field_number" ? "number" : "text";
  auto input = MakeEditTextBox(parent, *this, style, type,
                               [](BlockInputField& part, const std::string& text) {
                                 static_cast<FieldInput&>(part).CommitTyped(text);
                               });
  inputEl_ = input;
  return input;
}

std::shared_ptr<ui::Element> FieldInput::GetFieldEditElement(ui::Element& parent) {
  return MakeTextBox(parent, "width: 100%; height: 100%; font-size: 14px;");
}

void FieldInput::CommitTyped(const std::string& text) {
  SetFieldValue(text);
  SetLabel(GetValue());
  FocusOut();
}

void FieldInput::OnBeginEdit() {
  if (auto input = inputEl_.lock()) input->FocusIn();
}

void FieldInput::OnEndEdit() {
  if (auto input = inputEl_.lock(); input && input->IsFocus()) input->FocusOut();
}

std::string FieldInput::GetValueAsString() const {
  return GetType() == "field_number" ? GetValue() : "\"" + GetValue() + "\"";
}

}  // namespace tovimar::ruz::blockly

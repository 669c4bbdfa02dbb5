/*
 * Edits long texts in a separate dialog instead of in place. OnBeginEdit opens the dialog with the
 * current text, and its confirm and close functions lead back to the field. Plain text is
 * committed as typed, while JSON is decoded and encoded again before it becomes the value.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Textarea.h"

#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "engine/data/Json.h"

namespace tovimar::ruz::blockly {

namespace {

/// Opens the dialog. Its confirm and close reach the field weakly: the block may be deleted
/// while the dialog is open.
void OpenDialog(BlockInputField& field, Record globals,
                std::function<void(BlockInputField&, const std::string&)> confirm) {
  globals.Set("confirm",
              MakeFunction([self = field.Weak(), confirm = std::move(confirm)](Args arguments) {
                if (BlockInputField* part = self.Get()) confirm(*part, arguments[0].ToString());
              }));
  globals.Set("close", MakeFunction([self = field.Weak()] {
                if (BlockInputField* part = self.Get()) part->FocusOut();
              }));
  ui::WindowParams params;
  params.url = std::string(kFieldEditTextAreaPage);
  params.draggable = false;
  ui::Page::Show(globals, std::move(params));
}

}  // namespace

void FieldTextarea::OnBeginEdit() {
  OpenDialog(*this, Record{{"text", GetValue()}},
             [](BlockInputField& part, const std::string& text) { part.CommitEdit(text); });
}

void FieldJson::OnBeginEdit() {
  // Prefers the text as last typed, so the person's own layout, or a text that failed to decode,
  // comes back for further editing.
  const std::string text = GetText().empty() ? GetValue() : GetText();
  OpenDialog(*this, Record{{"title", "Json 编辑"}, {"text", text}},
             [](BlockInputField& part, const std::string& typed) {
               // The cast holds because OpenDialog hands confirm the same field that opened the
               // dialog.
               static_cast<FieldJson&>(part).ConfirmJson(typed);
             });
}

void FieldJson::ConfirmJson(const std::string& typed) {
  SetText(typed);
  const auto decoded = json::Decode(typed);
  // Text that does not decode, nil and false all count as empty and store an empty record; a
  // number such as 0 is kept.
  const bool empty = !decoded || decoded->IsNil() || *decoded == Value(false);
  if (empty) {
    SetValue(json::Encode(Record{}));
    SetLabel("无效 JSON 对象");
  } else {
    SetValue(json::Encode(*decoded));
    SetLabel(GetValue());
  }
  FocusOut();
}

}  // namespace tovimar::ruz::blockly

#include "Mod/DivivurOravEroruvAra/UI/Blockly/EditElements.h"

#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlockInputField.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Input.h"

namespace tovimar::ruz::blockly {

std::shared_ptr<ui::Input> EditTextBox::Make(ui::Element& parent, BlockInputField& part,
                                             std::string_view style, std::string_view type) {
  xml::Node node{.name = "input"};
  node.attr.Set("style", std::string(style));
  node.attr.Set("value", part.GetValue());
  node.attr.Set("type", std::string(type));
  auto element =
      parent.CreateFromXmlNode(ui::ShareNode(std::move(node)), parent.GetWindow(), &parent);
  auto input = std::dynamic_pointer_cast<ui::Input>(element);
  input_ = input;
  if (!input) return nullptr;
  // Return ends the edit from the text box's own handler, so the part is reached weakly and the
  // box is held until the handler has returned.
  input->SetAttrValue("onkeydown.enter", MakeFunction([self = part.Weak()](Args arguments) {
                        if (BlockInputField* target = self.Get()) {
                          target->CommitEdit(arguments[0].ToString());
                        }
                      }));
  return input;
}

void EditTextBox::Begin() const {
  if (auto input = input_.lock()) input->FocusIn();
}

void EditTextBox::End() const {
  if (auto input = input_.lock(); input && input->IsFocus()) input->FocusOut();
}

}  // namespace tovimar::ruz::blockly

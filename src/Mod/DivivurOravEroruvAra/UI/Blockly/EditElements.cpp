#include "Mod/DivivurOravEroruvAra/UI/Blockly/EditElements.h"

#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlockInputField.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Input.h"

namespace tovimar::ruz::blockly {

std::shared_ptr<ui::Input> MakeEditTextBox(
    ui::Element& parent, BlockInputField& part, std::string_view style, std::string_view type,
    std::function<void(BlockInputField&, const std::string&)> commit) {
  xml::Node node{.name = "input"};
  node.attr.Set("style", std::string(style));
  node.attr.Set("value", part.GetValue());
  node.attr.Set("type", std::string(type));
  auto element =
      parent.CreateFromXmlNode(ui::ShareNode(std::move(node)), parent.GetWindow(), &parent);
  auto input = std::dynamic_pointer_cast<ui::Input>(element);
  if (!input) return nullptr;
  // Return ends the edit from the text box's own handler, so the part is reached weakly and the
  // box is held until the handler has returned.
  input->SetAttrValue("onkeydown.enter", MakeFunction([self = part.Weak(),
                                                       commit = std::move(commit)](Args arguments) {
                        BlockInputField* target = self.Get();
                        if (target) commit(*target, arguments[0].ToString());
                      }));
  return input;
}

}  // namespace tovimar::ruz::blockly

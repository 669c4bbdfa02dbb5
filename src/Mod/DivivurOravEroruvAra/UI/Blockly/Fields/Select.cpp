/*
 * Lets a value be chosen from a list of options, keeping the shown label and the written value in
 * step. GetFieldEditElement builds the list and, where new values are allowed, a text box over it;
 * OnBeginEdit and OnEndEdit then open and close whatever was built. A choice in the list goes back
 * to the field through a weak handle. The variable field differs in where its options come from
 * and in writing its value without quotes.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Select.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Input.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Select.h"

namespace tovimar::ruz::blockly {

namespace {

// The element knows its parent but is not yet among the children; the caller appends it.
ui::ElementPtr MakeChild(ui::Element& parent, std::string_view tag, std::string_view style) {
  xml::Node node{.name = std::string(tag)};
  node.attr.Set("style", std::string(style));
  return parent.CreateFromXmlNode(ui::ShareNode(std::move(node)), parent.GetWindow(), &parent);
}

Value OptionsValue(const BlockOptions& options) {
  List list;
  for (const BlockOption& option : options) {
    list.push_back(Record{{"label", option.label}, {"value", option.value}});
  }
  return list;
}

}  // namespace

void FieldSelect::Init(Block* block, const BlockArgument* option) {
  FieldInput::Init(block, option);
  // Without options there is nothing to choose: value and label are empty.
  SetLabel(GetLabelByValue(GetValue()).value_or(""));
  // The value is read back through the label, which replaces an unknown one: with options (A, 1)
  // and (B, 2), the value 9 gives label A and then value 1. Labels should therefore be distinct.
  SetValue(GetValueByLablel(GetLabel()).value_or(""));
  allowNewOption_ = option && option->allowNewOption;
}

BlockOptions FieldSelect::GetOptions() const {
  const BlockArgument* option = GetOption();
  if (!option) return {};
  // A function takes precedence over the fixed list and runs again on each call, so the options
  // can change between calls.
  return option->optionsFunction ? option->optionsFunction() : option->options;
}

std::optional<std::string> FieldSelect::GetLabelByValue(const std::string& value) const {
  const BlockOptions options = GetOptions();
  if (options.empty()) return std::nullopt;
  const auto found = std::ranges::find(options, value, &BlockOption::value);
  return found == options.end() ? options.front().label : found->label;
}

std::optional<std::string> FieldSelect::GetValueByLablel(const std::string& label) const {
  const BlockOptions options = GetOptions();
  if (options.empty()) return std::nullopt;
  const auto found = std::ranges::find(options, label, &BlockOption::label);
  return found == options.end() ? options.front().value : found->value;
}

std::shared_ptr<ui::Element> FieldSelect::GetFieldEditElement(ui::Element& parent) {
  ui::ElementPtr container =
      MakeChild(parent, "div", "width: 100%; height: 100%; font-size: 14px;");
  if (!container) return nullptr;
  auto select = std::dynamic_pointer_cast<ui::Select>(
      MakeChild(*container, "select", "width: 100%; height: 100%;"));
  if (!select) return nullptr;
  // The list takes no focus of its own; OnBeginEdit and OnEndEdit call its focus handlers
  // directly.
  select->SetCanFocus(false);
  select->SetAttrValue("options", OptionsValue(GetOptions()));
  select->SetAttrValue("value", GetValue());
  select->SetAttrValue("onselect", MakeFunction([self = Weak()](Args arguments) {
                         BlockInputField* part = self.Get();
                         if (!part) return;
                         part->SetValue(arguments[0].ToString());
                         part->SetLabel(arguments[1].ToString());
                         // Ends the edit, so value and label have to be set before it.
                         part->FocusOut();
                       }));
  container->AppendChildElement(select);
  // Drops the box of an earlier edit, which OnBeginEdit would otherwise still address when this
  // edit makes none.
  inputEl_.Forget();
  if (IsAllowNewOption()) {
    auto input = MakeTextBox(*container,
                             "position: absolute; left: 0px; top: 0px; width: 100%; height: 100%");
    if (input) {
      input->SetAttrValue("onchange",
                          MakeFunction([weakSelect = std::weak_ptr(select)](Args arguments) {
                            if (auto target = weakSelect.lock())
                              target->FilterOptions(arguments[0]);
                          }));
      container->AppendChildElement(input);
    }
  }
  // Held weakly, as the edit elements belong to whoever receives the container.
  container_ = container;
  select_ = select;
  return container;
}

void FieldSelect::OnBeginEdit() {
  if (auto select = select_.lock()) select->OnFocusIn();
  // Does nothing when the edit has no text box.
  inputEl_.Begin();
}

void FieldSelect::OnEndEdit() {
  if (auto select = select_.lock()) select->OnFocusOut();
  inputEl_.End();
}

BlockOptions FieldVariable::GetOptions() const {
  std::vector<std::string> names;
  if (Blockly* blockly = GetBlocklyElement()) {
    blockly->ForEach([&](BlockInputField& part) {
      if (part.IsField() && part.GetType() == "field_variable" && !part.GetValue().empty()) {
        names.push_back(part.GetValue());
      }
    });
  }
  // The order matters beyond display, because the first option is what Init falls back to.
  std::ranges::sort(names);
  BlockOptions options;
  for (const std::string& name : names) options.push_back({name, name});
  // Keeps the list from ever being empty, so Init finds an option even in a workspace without
  // variables.
  if (options.empty()) options = {{"var", "var"}, {"key", "key"}};
  return options;
}

}  // namespace tovimar::ruz::blockly

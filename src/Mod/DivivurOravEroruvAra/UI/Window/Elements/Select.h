#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/FormControl.h"

namespace tovimar::ruz::ui {

class Input;
class Option;

/// A drop-down choice among its `options`, or else its `option` tags. The list is open while it has
/// the focus. With `AllowCreate`, an input over the box takes a value of the person's own.
class Select final : public FormControl {
 public:
  Select();

  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;

  Value GetValue() const override { return value_; }
  const Value& GetLabel() const { return label_; }
  /// The value itself when no option has it.
  Value GetLabelByValue(const Value& value) const;
  bool IsAllowCreate() const { return GetAttrBoolValue("AllowCreate"); }
  bool IsCanFocus() const override { return FormControl::IsCanFocus() && !IsDisabled(); }
  std::shared_ptr<Option> GetSelectedOptionElement() const { return selected_.lock(); }
  const ElementPtr& GetListBoxElement() const { return listBox_; }
  const std::shared_ptr<Input>& GetInputBoxElement() const { return input_; }

  /// Shows the options whose value contains a text, or that a function accepts; all for nil.
  void FilterOptions(const Value& filter);
  void OnSelect(Option& option);
  /// Opens the list.
  void OnFocusIn() override;
  /// Closes it, unless the focus has only moved to a part of the select.
  void OnFocusOut() override;
  /// Esc closes an open list and goes no further; its `onkeydown.esc`, if any, then tells the page,
  /// which may give the keys back to where they were before the list opened.
  void OnKeyDown(KeyEvent& event) override;

  void RenderContent(gui::Painter& painter) override;
  std::optional<gui::Control> DescribeControl() const override;

 private:
  void CreateParts();
  void AddOption(const XmlNodePtr& node);
  std::vector<std::shared_ptr<Option>> GetOptions() const;
  std::shared_ptr<Option> FindOption(const Value& value) const;
  void SetOpen(bool open);
  /// Below the box, or above it where there is no room below; `chooseSide` on opening.
  void PlaceListBox(bool chooseSide);
  void Choose(Value value, Value label);
  void RenderArrowIcon(gui::Painter& painter) const;

  void OnAttrValueChange(std::string_view name, const Value& value, const Value& old) override;
  void OnOptionsAttrValueChange(const Value& options);
  void OnValueAttrValueChange(const Value& value);

  Value value_ = "";
  Value label_ = "";
  std::weak_ptr<Option> selected_;
  ElementPtr listBox_;
  std::shared_ptr<Input> input_;
  bool upward_ = false;
};

}  // namespace tovimar::ruz::ui

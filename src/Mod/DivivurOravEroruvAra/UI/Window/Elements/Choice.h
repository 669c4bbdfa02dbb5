#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/FormControl.h"

namespace tovimar::ruz::ui {

class ChoiceGroup;

/// A check box or a radio button. It belongs to the outermost group of its kind around it, also
/// when a list directive has put it there later.
class Choice : public FormControl {
 public:
  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;

  Value GetValue() const override { return GetAttr()["value"]; }
  bool IsDisabled() const override;
  bool IsChecked() const { return checked_; }
  void SetChecked(bool checked);
  std::shared_ptr<ChoiceGroup> GetGroupElement() const;

  std::optional<gui::Control> DescribeControl() const override;

 protected:
  static constexpr gui::Color kFrameColor = gui::Color::Rgb(0xb5b5b5);
  static constexpr gui::Color kFaceColor = gui::Color::Rgb(0xdedede);
  static constexpr double kFrameWidth = 2;

  Choice(std::string_view name, gui::Control::Kind kind);

  void OnAttach() override;
  void OnAttrValueChange(std::string_view name, const Value& value, const Value& old) override;

 private:
  void FollowGroup();

  const gui::Control::Kind kind_;
  bool checked_ = false;
};

/// A block whose `value` says which of the choices inside it are checked.
class ChoiceGroup : public FormControl {
 public:
  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;

  Value GetValue() const override { return value_; }
  /// Calls `onchange` if the value is another, and marks the members.
  void SetValue(const Value& value);
  bool Admits(const Element& element) const { return element.GetName() == memberName_; }
  void Mark(Choice& member) const;

 protected:
  ChoiceGroup(std::string_view name, std::string_view memberName)
      : FormControl(name), memberName_(memberName) {}

  /// What the group holds for a value that it is given.
  virtual Value ToOwnValue(const Value& value) const { return value; }
  virtual bool Checks(const Value& memberValue) const = 0;
  void OnAttrValueChange(std::string_view name, const Value& value, const Value& old) override;

 private:
  const std::string_view memberName_;
  Value value_;
};

/// Visits every choice below `root`, hidden ones too.
void ForEachChoice(Element& root, const std::function<void(Choice&)>& visit);

}  // namespace tovimar::ruz::ui

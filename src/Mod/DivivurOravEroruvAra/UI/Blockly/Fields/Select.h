#pragma once

#include <memory>
#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Input.h"

namespace tovimar::ruz::ui {
class Select;
}

namespace tovimar::ruz::blockly {

/// A choice among options, each a label shown and a value written. With `allowNewOption` a text
/// box over the list takes a value of the person's own.
class FieldSelect : public FieldInput {
 public:
  /// A value that is no option's becomes the first option.
  void Init(Block* block, const BlockArgument* option) override;
  std::string_view GetClassName() const override { return "FieldSelect"; }
  bool IsAllowNewOption() const { return allowNewOption_; }

  virtual BlockOptions GetOptions() const;
  /// The first option's when none matches; nothing without options.
  std::optional<std::string> GetValueByLablel(const std::string& label) const;
  std::optional<std::string> GetLabelByValue(const std::string& value) const;

  std::shared_ptr<ui::Element> GetFieldEditElement(ui::Element& parent) override;
  void OnBeginEdit() override;
  void OnEndEdit() override;

 private:
  std::weak_ptr<ui::Element> container_;
  std::weak_ptr<ui::Select> select_;
  bool allowNewOption_ = false;
};

/// A choice among the variable names that the workspace's variable fields hold.
class FieldVariable final : public FieldSelect {
 public:
  std::string_view GetClassName() const override { return "FieldVariable"; }
  BlockOptions GetOptions() const override;
  std::string GetValueAsString() const override { return GetValue(); }
};

}  // namespace tovimar::ruz::blockly

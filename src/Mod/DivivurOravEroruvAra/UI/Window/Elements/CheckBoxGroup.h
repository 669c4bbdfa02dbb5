#pragma once

#include <cstddef>
#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Choice.h"

namespace tovimar::ruz::ui {

/// Its value lists those of the checked boxes, in the order in which they were checked. A script's
/// list, reactive or not, is changed in place.
class CheckBoxGroup final : public ChoiceGroup {
 public:
  CheckBoxGroup() : ChoiceGroup("CheckBoxGroup", "CheckBox") {}

  /// With the value's position, from 1; one past the end when it is not in the list.
  std::pair<bool, std::size_t> IsCheckedValue(const Value& value) const;
  void AddCheckedValue(const Value& value);
  void RemoveCheckedValue(const Value& value);

 private:
  Value ToOwnValue(const Value& value) const override;
  bool Checks(const Value& memberValue) const override { return IsCheckedValue(memberValue).first; }
};

}  // namespace tovimar::ruz::ui

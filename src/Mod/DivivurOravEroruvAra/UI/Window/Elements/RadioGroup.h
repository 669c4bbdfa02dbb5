#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Choice.h"

namespace tovimar::ruz::ui {

/// Its value is that of the one radio button in it that is checked.
class RadioGroup final : public ChoiceGroup {
 public:
  RadioGroup() : ChoiceGroup("RadioGroup", "Radio") {}

 private:
  bool Checks(const Value& memberValue) const override { return memberValue == GetValue(); }
};

}  // namespace tovimar::ruz::ui

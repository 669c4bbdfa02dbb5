#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// A box of 80 by 32 pixels that centres its content and lights up under the pointer.
class Button final : public Element {
 public:
  Button();

  std::optional<gui::Control> DescribeControl() const override;
};

}  // namespace tovimar::ruz::ui

#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// Inline content that hands its clicks to the element whose id its `for` attribute names.
class Label final : public Element {
 public:
  Label();

  void OnClick(MouseEvent& event) override;

 private:
  bool forwarding_ = false;
};

}  // namespace tovimar::ruz::ui

#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// The root of a window's template.
class Html final : public Element {
 public:
  Html() : Element("Html") {}
};

}  // namespace tovimar::ruz::ui

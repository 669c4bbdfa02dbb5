#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// A plain block. The headings, `p` and `span` are the same, with no style of their own.
class Div final : public Element {
 public:
  Div() : Element("Div") {}
};

}  // namespace tovimar::ruz::ui

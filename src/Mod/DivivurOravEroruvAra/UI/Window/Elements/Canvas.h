#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// Fills its parent and draws one diagonal line.
class Canvas final : public Element {
 public:
  Canvas();

  void RenderContent(gui::Painter& painter) override;
};

}  // namespace tovimar::ruz::ui

#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// A spinner above a caption. It turns by counting paints, so it costs nothing while it is hidden.
class Loading final : public Element {
 public:
  Loading();

  /// In degrees.
  int GetAngle() const { return angle_; }

  void RenderContent(gui::Painter& painter) override;

 private:
  int paints_ = 0;
  int angle_ = 0;
};

}  // namespace tovimar::ruz::ui

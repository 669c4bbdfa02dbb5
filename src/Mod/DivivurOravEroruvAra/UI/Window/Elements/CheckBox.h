#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Choice.h"

namespace tovimar::ruz::ui {

/// Adds its `value` to its group's list, or takes it out. Alone, it only calls `onclick`.
class CheckBox final : public Choice {
 public:
  CheckBox() : Choice("CheckBox", gui::Control::Kind::CheckBox) {}

  void OnClick(MouseEvent& event) override;
  void RenderContent(gui::Painter& painter) override;
};

}  // namespace tovimar::ruz::ui

#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Choice.h"

namespace tovimar::ruz::ui {

/// Gives its `value` to its group. Without one, it excludes the window's radios of the same `name`.
class Radio final : public Choice {
 public:
  Radio() : Choice("Radio", gui::Control::Kind::Radio) {}

  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;
  void OnClick(MouseEvent& event) override;
  void RenderContent(gui::Painter& painter) override;

 private:
  void UncheckNamesakes();
};

}  // namespace tovimar::ruz::ui

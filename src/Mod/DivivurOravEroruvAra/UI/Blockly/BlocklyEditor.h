#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::blockly {

/// The overlay in which a field is edited. It keeps presses and releases from the workspace
/// below.
class BlocklyEditor final : public ui::Element {
 public:
  BlocklyEditor() : Element("BlocklyEditor") {}

  void OnMouseDown(ui::MouseEvent& event) override { event.Accept(); }
  void OnMouseUp(ui::MouseEvent& event) override { event.Accept(); }
};

}  // namespace tovimar::ruz::blockly

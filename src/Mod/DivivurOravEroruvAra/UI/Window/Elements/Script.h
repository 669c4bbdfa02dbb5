#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Hidden.h"

namespace tovimar::ruz::ui {

/// Runs its text once, when it is made, in the window's globals, and shows nothing.
class Script final : public Hidden {
 public:
  Script() : Hidden("Script") {}

  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;
};

}  // namespace tovimar::ruz::ui

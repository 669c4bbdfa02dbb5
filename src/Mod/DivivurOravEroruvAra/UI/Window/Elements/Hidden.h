#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

/// Base of the tags that act on their window and show nothing.
class Hidden : public Element {
 protected:
  explicit Hidden(std::string_view name) : Element(name, &HiddenStyle()) { SetVisible(false); }

 private:
  static const BaseStyle& HiddenStyle() {
    static const BaseStyle style{.NormalStyle = StyleRecord::ParseString("display: none")};
    return style;
  }
};

}  // namespace tovimar::ruz::ui

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {

/// A test of one element tree, in a window of 400 by 300 pixels at the screen's corner.
class TreeTest : public test::UiTest {
 protected:
  /// Replaces the window by one whose `html` element holds `body`.
  void Open(std::string_view body, std::string_view css = {}) {
    if (window_) window_->CloseWindow();
    window_ = std::make_shared<Window>();
    window_->GetStyleManager().AddStyleSheetByString(css);
    window_->Show({.tpl = fmt::format("<html id='html'>{}</html>", body),
                   .width = 400,
                   .height = 300,
                   .alignment = "_lt"});
  }

  /// The ids of some elements, joined.
  static std::string Ids(const auto& elements) {
    std::string ids;
    for (const ElementPtr& element : elements) ids += element->GetAttrStringValue("id", "?");
    return ids;
  }
};

}  // namespace tovimar::ruz::ui

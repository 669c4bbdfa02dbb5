#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Window/ElementClass.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Text.h"

namespace tovimar::ruz::ui {
class StyleSheet;
}

namespace tovimar::app {

/// The style sheet and the tags that all pages share: `Use<Theme>()`. A mod adds tags of its own
/// to the UI framework, where pages find them too, and gives buttons their background through
/// host::ButtonLook.
class Theme {
 public:
  Theme();

  const std::shared_ptr<ruz::ui::StyleSheet>& GetStyleSheet() const { return styleSheet_; }
  /// Null for a tag that the theme leaves to the framework.
  ruz::ui::ElementClassPtr FindTag(std::string_view name) const;

 private:
  /// Builds the sheet from the theme's text with the buttons' background, when one is given.
  void FollowButtonLook();

  std::string css_;
  std::shared_ptr<ruz::ui::StyleSheet> styleSheet_;
  Lifetime lifetime_;
  StringMap<ruz::ui::ElementClassPtr> tags_;
};

}  // namespace tovimar::app

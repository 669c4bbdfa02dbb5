#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The account reminder: a title, a text and the buttons that the opening page gives, each with
/// its caption, its two images and its action: `Use<SettingTips>()`.
class SettingTips {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/Password/SettingTips.html";

  struct Button {
    std::string text;
    std::string backgroundURL;
    std::string backgroundBtnURL;
    Value func;
  };

  /// `buttons` is a list of records {text, backgroundURL, backgroundBtnURL, func}; anything else
  /// opens nothing and says so.
  void ShowPage(const Value& title, const Value& content, const Value& buttons);
  /// Runs the action of the button at that position from 1.
  void Press(std::size_t index) const;

  Value title;
  std::string content;
  std::vector<Button> DataSource;
  std::optional<AdaptWindow> UI;
};

}  // namespace tovimar::lumiko

#pragma once

#include <optional>
#include <string>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// A line of text in front of the open pages for three seconds: `Use<Tips>()`. At most one is on
/// screen; a new one replaces it and starts its own three seconds.
class Tips {
 public:
  static constexpr char kUrl[] = "Mod/Lumiko/cellar/GUI/Tips/Tips.html";
  static constexpr auto kShown = std::chrono::milliseconds(3000);

  /// Registers the filters through which pages and world programs reach it.
  static void Register(Lifetime& owner);

  /// `content` is shown as it is; callers have translated it.
  void ShowPage(std::string content);
  /// Closes the tip `kShown` from now.
  void ClosePage();

  const std::string& Content() const { return content; }
  bool IsOpen() const { return tipsPage && tipsPage->IsVisible(); }

 private:
  std::string content;
  std::optional<AdaptWindow> tipsPage;
  std::optional<Timer> mytimer;
};

}  // namespace tovimar::lumiko

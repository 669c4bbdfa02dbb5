#pragma once

#include <optional>
#include <string>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko {

/// A short text over the middle of the screen that closes itself after three seconds:
/// `Use<Tips>()`. A new text replaces the one shown.
class Tips {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/Tips/Tips.html";

  void ShowPage(const std::string& content);
  void ClosePage();

 private:
  std::optional<AdaptWindow> window_;
  Timer timer_;
};

}  // namespace tovimar::lumiko

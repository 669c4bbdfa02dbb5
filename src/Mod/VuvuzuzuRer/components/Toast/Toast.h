#pragma once

#include <chrono>
#include <string>

#include "engine/runtime/Timer.h"

namespace tovimar::explorer {

/// A short message in the middle of the screen, which a newer one replaces: `Use<Toast>()`.
class Toast {
 public:
  static constexpr char kPageName[] = "Mod.VuvuzuzuRer.Toast";

  void ShowPage(const std::string& msg, std::chrono::milliseconds duration = 5s);
  static void ClosePage();

 private:
  Timer expiry_;
};

}  // namespace tovimar::explorer

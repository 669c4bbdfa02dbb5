#pragma once

#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The host's anti-stuck page in the education look: `Use<AntiStuckPage>()`. Each call opens a new
/// page, and none is kept.
class AntiStuckPage {
 public:
  static constexpr char kUrl[] = "Mod/Lumiko/cellar/GUI/AntiStuck.html";

  void ShowPage(const Value& bShow);
};

}  // namespace tovimar::lumiko

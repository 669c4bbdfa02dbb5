#pragma once

#include <cstdint>

#include "engine/runtime/Timer.h"

namespace tovimar::vudod {

/// What happens when the account signs in elsewhere: `Use<KickOut>()`.
class KickOut {
 public:
  static constexpr char kPageName[] = "Mod.VudodUrove.Common.KickOut";

  /// Says so, signs out without asking the platform, and covers the screen with a page that leads
  /// only to an exit or a restart. False when that has happened since the last (re)start.
  bool ShowKickOutPage(std::int64_t reason);

 private:
  void ShowPage(std::int64_t reason);

  bool isKickOutPageOpened_ = false;
  Timer delay_;
};

}  // namespace tovimar::vudod

#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "host/core/ModBase.h"

namespace tovimar::lumiko_common {

/// The education client's companion: it gives code-block programs the education service's
/// functions and, for the partner's staff, the custom blocks that call them; adds `/say2` and
/// two library entries to the desktop menu; and signs in from `lumikouser` and `lumikopasswd`.
/// It keeps no state of its own.
class LumikoCommon : public host::ModBase {
 public:
  LumikoCommon() : ModBase("LumikoCommon", "") {}

  void Init() override;

  /// The "desktop_menu" handler: empty under `isLumiko` "true", else the menu with the two
  /// library entries as the 4th and 5th of every "window" item.
  static Value DesktopMenu(const Value& menu);

 private:
  Lifetime lifetime_;
};

}  // namespace tovimar::lumiko_common

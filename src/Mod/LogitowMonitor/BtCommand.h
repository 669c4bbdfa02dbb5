#pragma once

#include "engine/core/Lifetime.h"

namespace tovimar::logitow {

/// `/initLogitowBlueTooth`, `/processLogitowBlueTooth` and `/showBluePage`, for as long as `owner`
/// lasts.
struct BtCommand {
  static void init(Lifetime& owner);
};

}  // namespace tovimar::logitow

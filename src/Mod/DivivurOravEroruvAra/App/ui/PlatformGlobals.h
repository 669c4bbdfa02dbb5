#pragma once

#include "engine/core/Value.h"

namespace tovimar::ruz::early {

/// What the user pages' scripts need of the host: three reading requests under `wevora`, `System`,
/// `WeVoraItemManager`, `UserIdForm` and `DefaultUsername`. The token is not among them.
Record PlatformGlobals();

}  // namespace tovimar::ruz::early

#pragma once

#include "engine/core/Lifetime.h"

namespace tovimar::host {

/// The commands about worlds, blocks, the player and the camera, for as long as `owner` lasts.
void RegisterWorldCommands(Lifetime& owner);

}  // namespace tovimar::host

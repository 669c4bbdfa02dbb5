#pragma once

#include "engine/core/Lifetime.h"

namespace tovimar::host {

/// `/tip` and `/help`, for as long as `owner` lasts.
void RegisterGeneralCommands(Lifetime& owner);

}  // namespace tovimar::host

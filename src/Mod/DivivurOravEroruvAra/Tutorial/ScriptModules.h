#pragma once

#include "engine/core/Lifetime.h"

namespace tovimar::ruz::tutorial {

/// Lets code blocks load the sandbox, and the settings of its demos, while `owner` lasts.
void RegisterScriptModules(Lifetime& owner);

}  // namespace tovimar::ruz::tutorial

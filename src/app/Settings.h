#pragma once

#include "app/Launch.h"
#include "engine/core/Result.h"
#include "engine/runtime/Environment.h"

namespace tovimar::app {

/// Gathers the data folder (which it makes), the settings file, the parameters and the process's
/// variables. A "tovimar://" link becomes the setting `url_protocol`.
Result<Environment> MakeEnvironment(const LaunchOptions& options);

/// Gives the current state's screen the size of the setting `screen`.
Result<> ApplyScreenSize();

}  // namespace tovimar::app

#pragma once

#include "engine/core/Lifetime.h"

namespace tovimar::analytics {

/// Lets code blocks load the analytics package by its name, "GoogleAnalytics": its `init` makes a
/// client with `SendEvent`, `StartSession` and `EndSession`.
Subscription RegisterScriptModule();

}  // namespace tovimar::analytics

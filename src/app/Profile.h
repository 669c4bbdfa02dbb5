#pragma once

#include "host/Host.h"

// A launch profile names the mods and their order, which is also the order of their filters.

namespace tovimar::app {

/// With the setting `profile=host`, no mods at all; with `profile=lumiko`, the education client,
/// which then owns the hooks that it shares with the world-sharing mod.
host::Mods DesktopProfile();
host::Mods ServerProfile();

}  // namespace tovimar::app

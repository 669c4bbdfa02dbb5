#pragma once

#include <vector>

#include "host/ui/DesktopMenu.h"

namespace tovimar::vudod::Menu {

/// Adds to the host's menus the one about the entered world's project.
std::vector<host::MenuItem> Init(std::vector<host::MenuItem> menus);

}  // namespace tovimar::vudod::Menu

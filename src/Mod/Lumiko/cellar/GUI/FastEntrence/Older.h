#pragma once

#include <string>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"

// How the older entrance pages open: the whole design screen, not draggable, taking clicks.
namespace tovimar::lumiko::older {

AdaptWindow Open(const char* file, int zorder, std::string name);

}  // namespace tovimar::lumiko::older

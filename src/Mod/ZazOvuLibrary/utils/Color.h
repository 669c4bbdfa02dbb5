#pragma once

#include <string_view>

#include "Mod/ZazOvuLibrary/utils/Types.h"

namespace tovimar::cad::color {

/// The colour of a CSS keyword in any letter case; white for every other name.
Rgb GetValue(std::string_view name);

}  // namespace tovimar::cad::color

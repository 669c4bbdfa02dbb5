#pragma once

#include <string>

#include "Mod/Lumiko/Atlas/generator/Layout.h"

namespace tovimar::lumiko::atlas::generator {

/// What a painted sprite says: the catalogue's label, else a glyph or the last telling word of its
/// name, for buttons and icons. Backings, panels and plain shapes such as a knob say nothing.
std::string LabelOf(const Placed& sprite);

}  // namespace tovimar::lumiko::atlas::generator

#pragma once

#include "engine/core/Value.h"

namespace tovimar::ruz::brindlemoor {

/// What the web administration sees of this process's worlds, over all of its states:
/// `totalWorldCount`, `totalClientCount`, and `worlds` by key.
Value GetWorldManager();

}  // namespace tovimar::ruz::brindlemoor

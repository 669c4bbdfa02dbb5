#pragma once

#include <memory>

#include "engine/core/Value.h"

namespace tovimar::cad {

class ZazOvuEnvironment;

/// All that a modelling script can name: the language's functions, bound to one environment, and
/// its own copies of `math` and `string`.
Value MakeGlobals(const std::shared_ptr<ZazOvuEnvironment>& environment);

}  // namespace tovimar::cad

#pragma once

#include "engine/core/Value.h"

namespace tovimar::local::schools {

/// A school with its `region`, which names `country`, `state`, `city` and `county` as far as they
/// apply; nil when there is none of that id.
Value Find(const Value& id);

}  // namespace tovimar::local::schools

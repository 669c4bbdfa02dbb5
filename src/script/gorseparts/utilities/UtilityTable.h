#pragma once

#include "engine/core/Value.h"

namespace tovimar::gorseparts::utilities::UtilityTable {

/// Both are records with the same names, whose values are of the same kind and equal, nested
/// records by the same rule. Anything else is unequal.
bool IsTableEqual(const Value& a, const Value& b);

}  // namespace tovimar::gorseparts::utilities::UtilityTable

#pragma once

#include "common/helper/Tables.h"

namespace tovimar::vudod::Utils {

// Offered here to this module's callers. NOLINTBEGIN(misc-unused-using-decls)
using common::IsEquivalent;
using common::MergeTable;
// NOLINTEND(misc-unused-using-decls)

}  // namespace tovimar::vudod::Utils

#pragma once

#include "common/helper/Tables.h"

namespace tovimar::vudod::Utils {

using common::IsEquivalent;
using common::MergeTable;

}  // namespace tovimar::vudod::Utils

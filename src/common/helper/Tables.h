#pragma once

#include "engine/core/Value.h"

namespace tovimar::common {

/// Whether `b` has everything that the list or record `a` has. One-sided: fields that only `b`
/// has do not count, and a false never matches.
bool IsEquivalent(const Value& a, const Value& b);
/// `target` with every field of `source` put in.
Record MergeTable(Record target, const Record& source);

}  // namespace tovimar::common

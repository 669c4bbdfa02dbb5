/*
 * Compares nested tables one-sidedly and merges records.
 */
#include "common/helper/Tables.h"

#include <algorithm>

namespace tovimar::common {
namespace {

bool IsTable(const Value& value) { return value.IsList() || value.IsRecord(); }

bool Matches(const Value& a, const Value& b) {
  // Nested tables recurse through IsEquivalent, so extra fields are tolerated at every depth.
  return b.IsTruthy() && (IsTable(a) ? IsEquivalent(a, b) : a == b);
}

}  // namespace

bool IsEquivalent(const Value& a, const Value& b) {
  // List items pair up by position and must be equal in number, so [1, 2] does not match [1, 2,
  // 3].
  return IsTable(a) && IsTable(b) && std::ranges::equal(a.Items(), b.Items(), Matches) &&
         std::ranges::all_of(a.Fields(), [&](const Record::Field& field) {
           return Matches(field.second, b[field.first]);
         });
}

Record MergeTable(Record target, const Record& source) {
  target.Merge(source);
  return target;
}

}  // namespace tovimar::common

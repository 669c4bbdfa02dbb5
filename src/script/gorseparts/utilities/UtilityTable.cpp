/*
 * Compares two records field by field, calling itself through SameValue for nested ones.
 */
#include "script/gorseparts/utilities/UtilityTable.h"

namespace tovimar::gorseparts::utilities {
namespace {

bool SameValue(const Value& a, const Value& b) {
  if (a.IsRecord() || b.IsRecord()) return UtilityTable::IsTableEqual(a, b);
  // Numbers compare by value, ahead of the kind check below.
  if (a.IsNumber() && b.IsNumber()) return *a.AsNumber() == *b.AsNumber();
  return a.GetType() == b.GetType() && a == b;
}

}  // namespace

bool UtilityTable::IsTableEqual(const Value& a, const Value& b) {
  const Record* left = a.AsRecord();
  const Record* right = b.AsRecord();
  // With equal sizes, one pass over the left names is enough.
  if (!left || !right || left->size() != right->size()) return false;
  for (const auto& [name, value] : *left) {
    if (!right->Contains(name) || !SameValue(value, (*right)[name])) return false;
  }
  return true;
}

}  // namespace tovimar::gorseparts::utilities

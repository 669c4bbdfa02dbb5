/*
 * Finds the description that fits a bound object and resolves script reads, writes and operators
 * through it. Of picks a ClassInfo and caches the choice per dynamic type; the lookups then climb
 * its base chain, where the nearest definition wins. A new declaration drops the cache, since it
 * may fit types that were already resolved.
 */
#include "engine/script/detail/Classes.h"

namespace tovimar::script::detail {
namespace {

template <typename T>
const T* FindMember(const ClassInfo& info, StringMap<T> ClassInfo::*members, const Value& key) {
  // A key that is not a string gives null here, so the loop never starts and the caller goes on to
  // its hooks.
  const std::string* name = key.AsString();
  for (const ClassInfo* each = &info; name && each; each = each->base) {
    const StringMap<T>& map = each->*members;
    if (map.empty()) continue;
    if (const auto found = map.find(*name); found != map.end()) return &found->second;
  }
  return nullptr;
}

}  // namespace

ClassInfo& Classes::Declare(const std::type_info& type) {
  for (const auto& [declaredType, info] : declared_) {
    if (declaredType == type) return *info;
  }
  resolved_.clear();
  return *declared_.emplace_back(type, std::make_unique<ClassInfo>()).second;
}

// Later matches replace earlier ones, so a base must be declared before its derived classes: with
// Base and then Derived declared, an undeclared child of Derived gets Derived. An exact type ends
// the walk.
const ClassInfo& Classes::Of(const Object& object) {
  const ClassInfo*& resolved = resolved_[&typeid(object)];
  if (resolved) return *resolved;
  resolved = &blank_;
  for (const auto& [type, info] : declared_) {
    if (info->isInstance && info->isInstance(object)) resolved = info.get();
    if (type == typeid(object)) break;
  }
  return *resolved;
}

void Classes::Clear() {
  resolved_.clear();
  declared_.clear();
}

Value ReadMember(const ClassInfo& info, const std::shared_ptr<Object>& object, const Value& key) {
  if (const Value* method = FindMember(info, &ClassInfo::methods, key)) return *method;
  if (const auto* property = FindMember(info, &ClassInfo::properties, key)) {
    return property->get({object});
  }
  for (const ClassInfo* each = &info; each; each = each->base) {
    if (each->index) return each->index(*object, key);
  }
  return {};
}

void WriteMember(const ClassInfo& info, const std::shared_ptr<Object>& object, const Value& key,
                 const Value& value) {
  const auto* property = FindMember(info, &ClassInfo::properties, key);
  if (property && property->set.body) {
    property->set({object, value});
    return;
  }
  // A property without a setter skips the hooks and ends in the error, so newIndex never receives
  // a write to it.
  for (const ClassInfo* each = &info; each && !property; each = each->base) {
    if (each->newIndex) return each->newIndex(*object, key, value);
  }
  throw ScriptError(fmt::format("cannot set '{}' of {}", key.ToString(), info.name));
}

const Native* FindOperator(const ClassInfo& info, Native ClassInfo::*which) {
  for (const ClassInfo* each = &info; each; each = each->base) {
    if ((each->*which).body) return &(each->*which);
  }
  return nullptr;
}

}  // namespace tovimar::script::detail

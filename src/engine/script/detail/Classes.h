#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/script/Binding.h"

namespace tovimar::script::detail {

/// The descriptions of bound classes, and the lookups that scripts make through them.
class Classes {
 public:
  ClassInfo& Declare(const std::type_info& type);
  /// The description that applies to an object; a blank one when there is none.
  const ClassInfo& Of(const Object& object);
  void Clear();

 private:
  std::vector<std::pair<std::type_index, std::unique_ptr<ClassInfo>>> declared_;
  std::unordered_map<const std::type_info*, const ClassInfo*> resolved_;
  ClassInfo blank_{.name = "object"};
};

/// `object[key]`: a method, a property, or what the class's hook answers.
Value ReadMember(const ClassInfo& info, const std::shared_ptr<Object>& object, const Value& key);
void WriteMember(const ClassInfo& info, const std::shared_ptr<Object>& object, const Value& key,
                 const Value& value);
/// The nearest definition of an operator in the class or its bases; null when there is none.
const Native* FindOperator(const ClassInfo& info, Native ClassInfo::*which);

}  // namespace tovimar::script::detail

/*
 * Reads and writes script values by key and words the error for a bad argument. Index and Assign
 * handle tables themselves and pass other objects to the ClassInfo that the current Machine holds
 * for their class.
 */
#include "engine/script/Binding.h"

#include "engine/script/detail/Machine.h"

namespace tovimar::script {
namespace {

std::string_view TypeName(const Value& value) {
  if (value.IsNil()) return "nil";
  if (value.IsBool()) return "boolean";
  if (value.IsNumber()) return "number";
  if (value.IsString()) return "string";
  if (value.IsFunction()) return "function";
  // Records and lists are not objects but are tables to a script, so they share the name with
  // Table.
  if (!value.IsObject() || value.AsObject<Table>()) return "table";
  return detail::Machine::Current().classes.Of(*value.AsObject()).name;
}

}  // namespace

void detail::ThrowBadArgument(std::size_t index, std::string_view expected, const Value& got) {
  throw ScriptError(
      fmt::format("bad argument #{} ({} expected, got {})", index + 1, expected, TypeName(got)));
}

detail::ClassInfo& detail::DeclareClass(const std::type_info& type) {
  return Machine::Current().classes.Declare(type);
}

Value Index(const Value& container, const Value& key) {
  if (container.IsRecord()) return container[key.TextOr()];
  // Scripts count from 1, so key 1 reads element 0. A key of 0, or one without an integer, wraps
  // round to the largest size_t, beyond the end of any list.
  if (container.IsList())
    return container.At(static_cast<std::size_t>(key.AsInteger().value_or(0)) - 1);
  if (const auto table = container.AsObject<Table>()) return table->Lookup(key);
  const auto object = container.AsObject();
  if (!object) return {};
  return detail::ReadMember(detail::Machine::Current().classes.Of(*object), object, key);
}

void Assign(const Value& container, const Value& key, const Value& value) {
  if (const auto table = container.AsObject<Table>()) return table->Set(key, value);
  const auto object = container.AsObject();
  // Records and lists end up here too, since they hold no object to change.
  if (!object) {
    throw ScriptError(fmt::format("cannot set '{}' of a {}", key.ToString(), TypeName(container)));
  }
  detail::WriteMember(detail::Machine::Current().classes.Of(*object), object, key, value);
}

}  // namespace tovimar::script

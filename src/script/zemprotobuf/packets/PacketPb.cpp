/*
 * Turns a header record and a body record into two protobuf messages and back, using descriptors
 * and reflection instead of the generated classes. Serialize builds both messages by name, fills
 * them from the records and returns their bytes as base64; Unserialize decodes the header first,
 * because its `msg_name` decides the body's type. Fill and ToRecord walk the nested structure and
 * hand scalars to SetPlain and PlainValue. A name must be in PacketPbHelper's registry before
 * either direction works for it.
 */
#include "script/zemprotobuf/packets/PacketPb.h"

#include <charconv>
#include <memory>
#include <utility>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>

#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "script/gorseparts/utilities/ZZBase64.h"
#include "script/zemprotobuf/packets/PacketPbHelper.h"

namespace tovimar::zemprotobuf {
namespace {

namespace pb = google::protobuf;
namespace ZZBase64 = gorseparts::utilities::ZZBase64;

// The line goes in as an argument, so braces in a packet or field name are not read as a format.
void Plain(std::string_view line) { log::Info("zemprotobuf", "{}", line); }

/// An empty message of a registered name that is a packet body.
std::unique_ptr<pb::Message> MakeMessage(std::string_view name) {
  const auto unregistered = [&] {
    Plain(fmt::format("error: unregistered packet {}", name));
    return nullptr;
  };
  // The registry decides first: a type that is linked in but was never registered is refused like
  // an unknown one.
  if (!Use<PacketPbHelper>().GetProto(name)) return unregistered();
  const pb::Descriptor* type =
      pb::DescriptorPool::generated_pool()->FindMessageTypeByName(std::string(name));
  // A nested message is registered under its dotted path and has no body of its own.
  if (!type || type->containing_type()) return unregistered();
  // The factory keeps the prototype; New() returns a separate message that the caller owns.
  const pb::Message* prototype = pb::MessageFactory::generated_factory()->GetPrototype(type);
  if (!prototype) return unregistered();
  return std::unique_ptr<pb::Message>(prototype->New());
}

/// A plain field's writers: `Set` for a single field, `Add` for one more item of a repeated one.
template <typename T>
struct Writers {
  void (pb::Reflection::*set)(pb::Message*, const pb::FieldDescriptor*, T) const;
  void (pb::Reflection::*add)(pb::Message*, const pb::FieldDescriptor*, T) const;
};

template <typename T>
void Put(pb::Message& message, const pb::FieldDescriptor& field, Writers<T> writers, T data) {
  const pb::Reflection& reflection = *message.GetReflection();
  (reflection.*(field.is_repeated() ? writers.add : writers.set))(&message, &field,
                                                                  std::move(data));
}

/// Whole numbers beyond the signed range travel as text; text that is no such number is 0.
std::uint64_t ReadUnsigned(const Value& value) {
  // A negative integer wraps, so -1 becomes 18446744073709551615. For text the whole string has to
  // be consumed: `12x` stops at the `x` and gives 0.
  auto number = static_cast<std::uint64_t>(value.ToInteger().value_or(0));
  if (const std::string* text = value.AsString()) {
    const char* end = text->data() + text->size();
    if (std::from_chars(text->data(), end, number).ptr != end) number = 0;
  }
  return number;
}

void SetPlain(pb::Message& message, const pb::FieldDescriptor& field, const Value& value) {
  using R = pb::Reflection;
  using Type = pb::FieldDescriptor::CppType;
  // Both readings are taken up front with 0 as the fallback, so a value that does not convert
  // writes 0 to a field that uses them.
  const std::int64_t integer = value.ToInteger().value_or(0);
  const double real = value.ToNumber().value_or(0);
  switch (field.cpp_type()) {
    case Type::CPPTYPE_INT32:
      return Put<std::int32_t>(message, field, {&R::SetInt32, &R::AddInt32},
                               static_cast<std::int32_t>(integer));
    case Type::CPPTYPE_INT64:
      return Put<std::int64_t>(message, field, {&R::SetInt64, &R::AddInt64}, integer);
    case Type::CPPTYPE_UINT32:
      return Put<std::uint32_t>(message, field, {&R::SetUInt32, &R::AddUInt32},
                                static_cast<std::uint32_t>(integer));
    case Type::CPPTYPE_UINT64:
      return Put<std::uint64_t>(message, field, {&R::SetUInt64, &R::AddUInt64},
                                ReadUnsigned(value));
    case Type::CPPTYPE_DOUBLE:
      return Put<double>(message, field, {&R::SetDouble, &R::AddDouble}, real);
    case Type::CPPTYPE_FLOAT:
      return Put<float>(message, field, {&R::SetFloat, &R::AddFloat}, static_cast<float>(real));
    case Type::CPPTYPE_BOOL:
      return Put<bool>(message, field, {&R::SetBool, &R::AddBool}, value.IsTruthy());
    // Enums travel as numbers here and in PlainValue, not as names.
    case Type::CPPTYPE_ENUM:
      return Put<int>(message, field, {&R::SetEnumValue, &R::AddEnumValue},
                      static_cast<int>(integer));
    // Protobuf reports both string and bytes fields as this type.
    case Type::CPPTYPE_STRING:
      return Put<std::string>(message, field, {&R::SetString, &R::AddString},
                              value.ToText().value_or(value.ToString()));
    // Fill handles message fields itself and does not pass them here.
    case Type::CPPTYPE_MESSAGE:
      return;
  }
}

// Writes a record into a message, calling itself for nested messages. A value whose shape does not
// fit the field is left out and the rest of the record still goes in; a scalar under an unknown
// name is dropped without a log line.
void Fill(pb::Message& message, const Record& record) {
  const pb::Descriptor& type = *message.GetDescriptor();
  const pb::Reflection& reflection = *message.GetReflection();
  for (const auto& [name, value] : record) {
    const pb::FieldDescriptor* field = type.FindFieldByName(name);
    const bool nested = value.IsRecord() || value.IsList();
    // Skipped before the field is looked at, so an empty record neither marks its submessage as
    // present nor raises the unknown-name error.
    if (nested && value.Items().empty() && value.Fields().empty()) continue;
    if (!field) {
      if (nested) Plain(fmt::format("error: packet needs member: {}", name));
      continue;
    }
    if (value.IsRecord()) {
      // MutableMessage creates the submessage if needed, so the field counts as set even when no
      // name inside it matches.
      if (field->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE && !field->is_repeated())
        Fill(*reflection.MutableMessage(&message, field), *value.AsRecord());
      continue;
    }
    if (value.IsList()) {
      if (!field->is_repeated()) continue;
      for (const Value& item : *value.AsList()) {
        if (field->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
          // An empty record in a list still adds an empty message, so it keeps its place among the
          // items.
          if (item.IsRecord()) Fill(*reflection.AddMessage(&message, field), *item.AsRecord());
        } else {
          SetPlain(message, *field, item);
        }
      }
      continue;
    }
    // A lone scalar for a repeated field becomes one item: 5 is stored as a list holding 5.
    if (field->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE) SetPlain(message, *field, value);
  }
}

/// A plain field's readers: `get` for a single field, `item` for an item of a repeated one.
template <typename T>
struct Readers {
  T (pb::Reflection::*get)(const pb::Message&, const pb::FieldDescriptor*) const;
  T (pb::Reflection::*item)(const pb::Message&, const pb::FieldDescriptor*, int) const;
};

/// `index` is -1 for a single field.
template <typename T>
T Take(const pb::Message& message, const pb::FieldDescriptor& field, int index,
       Readers<T> readers) {
  const pb::Reflection& reflection = *message.GetReflection();
  return index >= 0 ? (reflection.*readers.item)(message, &field, index)
                    : (reflection.*readers.get)(message, &field);
}

Value PlainValue(const pb::Message& message, const pb::FieldDescriptor& field, int index) {
  using R = pb::Reflection;
  using Type = pb::FieldDescriptor::CppType;
  switch (field.cpp_type()) {
    case Type::CPPTYPE_INT32:
      return Take<std::int32_t>(message, field, index, {&R::GetInt32, &R::GetRepeatedInt32});
    case Type::CPPTYPE_INT64:
      return Take<std::int64_t>(message, field, index, {&R::GetInt64, &R::GetRepeatedInt64});
    case Type::CPPTYPE_UINT32:
      // Widened so that 4294967295 stays positive in the signed integer that a record holds.
      return static_cast<std::int64_t>(
          Take<std::uint32_t>(message, field, index, {&R::GetUInt32, &R::GetRepeatedUInt32}));
    case Type::CPPTYPE_UINT64:
      return UnsignedValue(
          Take<std::uint64_t>(message, field, index, {&R::GetUInt64, &R::GetRepeatedUInt64}));
    case Type::CPPTYPE_DOUBLE:
      return Take<double>(message, field, index, {&R::GetDouble, &R::GetRepeatedDouble});
    case Type::CPPTYPE_FLOAT:
      return static_cast<double>(
          Take<float>(message, field, index, {&R::GetFloat, &R::GetRepeatedFloat}));
    case Type::CPPTYPE_BOOL:
      return Take<bool>(message, field, index, {&R::GetBool, &R::GetRepeatedBool});
    case Type::CPPTYPE_ENUM:
      return Take<int>(message, field, index, {&R::GetEnumValue, &R::GetRepeatedEnumValue});
    case Type::CPPTYPE_STRING:
      return Take<std::string>(message, field, index, {&R::GetString, &R::GetRepeatedString});
    case Type::CPPTYPE_MESSAGE:
      break;
  }
  return {};
}

// The inverse of Fill. A field without presence tracking that equals its default is not listed, so
// a reader of the record has to treat a missing name as the default, as Process does for
// `errcode`.
Record ToRecord(const pb::Message& message) {
  Record record;
  const pb::Reflection& reflection = *message.GetReflection();
  std::vector<const pb::FieldDescriptor*> fields;
  // Only what is set: no default is filled in.
  reflection.ListFields(message, &fields);
  for (const pb::FieldDescriptor* field : fields) {
    const bool isMessage = field->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE;
    if (!field->is_repeated()) {
      record.Set(field->name(), isMessage ? Value(ToRecord(reflection.GetMessage(message, field)))
                                          : PlainValue(message, *field, -1));
      continue;
    }
    List items;
    for (int index = 0; index < reflection.FieldSize(message, field); ++index) {
      items.push_back(isMessage
                          ? Value(ToRecord(reflection.GetRepeatedMessage(message, field, index)))
                          : PlainValue(message, *field, index));
    }
    record.Set(field->name(), std::move(items));
  }
  return record;
}

constexpr char kHeader[] = "CSMessageHeader";

}  // namespace

// 9223372036854775807 stays an integer, while 9223372036854775808 becomes text, which ReadUnsigned
// accepts on the way back.
Value UnsignedValue(std::uint64_t number) {
  if (std::in_range<std::int64_t>(number)) return static_cast<std::int64_t>(number);
  return std::to_string(number);
}

// A refused header leaves both records as they were. An empty `msg_name` passes here, but
// Serialize then returns nothing for it.
bool PacketPb::Init(Value header, Value body) {
  if (!header.IsRecord() || !header["msg_name"].AsString()) {
    Plain("error: invalid packet args");
    return false;
  }
  headerRaw = std::move(header);
  // A body that is no record counts as empty, so a packet without fields can still be built.
  bodyRaw = body.IsRecord() ? std::move(body) : Value(Record());
  return true;
}

Value PacketPb::Serialize() const {
  const std::string name = headerRaw["msg_name"].TextOr();
  if (name.empty()) return {};
  auto header = MakeMessage(kHeader);
  auto body = MakeMessage(name);
  if (!header || !body) return {};
  Fill(*header, headerRaw.Fields());
  Fill(*body, bodyRaw.Fields());
  // The partial form does not insist that required fields are set; the plain form checks for them.
  return Record{{"h", ZZBase64::encode(header->SerializePartialAsString())},
                {"b", ZZBase64::encode(body->SerializePartialAsString())}};
}

bool PacketPb::Unserialize(const Value& msg) {
  auto header = MakeMessage(kHeader);
  if (!header) return false;
  const auto headerBytes = ZZBase64::decode(msg["h"].TextOr());
  if (headerBytes && !header->ParsePartialFromString(*headerBytes)) {
    Plain("error: the header does not parse");
    return false;
  }
  // Assigned before the body is checked, so after a false return headerRaw may already be new
  // while bodyRaw is still the old one.
  headerRaw = ToRecord(*header);
  auto body = MakeMessage(headerRaw["msg_name"].TextOr());
  if (!body) return false;
  const auto bodyBytes = ZZBase64::decode(msg["b"].TextOr());
  if (bodyBytes && !body->ParsePartialFromString(*bodyBytes)) {
    Plain("error: the body does not parse");
    return false;
  }
  bodyRaw = ToRecord(*body);
  return true;
}

}  // namespace tovimar::zemprotobuf

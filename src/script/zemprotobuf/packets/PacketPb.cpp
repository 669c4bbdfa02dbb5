#include "script/zemprotobuf/packets/PacketPb.h"

#include <charconv>
#include <limits>
#include <memory>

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

void Plain(std::string_view line) { log::Info("zemprotobuf", "{}", line); }

/// An empty message of a registered name that is a packet body.
std::unique_ptr<pb::Message> MakeMessage(std::string_view name) {
  const auto unregistered = [&] {
    Plain(fmt::format("error: unregistered packet {}", name));
    return nullptr;
  };
  if (!Use<PacketPbHelper>().GetProto(name)) return unregistered();
  const pb::Descriptor* type =
      pb::DescriptorPool::generated_pool()->FindMessageTypeByName(std::string(name));
  // A nested message is registered under its dotted path and has no body of its own.
  if (!type || type->containing_type()) return unregistered();
  const pb::Message* prototype = pb::MessageFactory::generated_factory()->GetPrototype(type);
  if (!prototype) return unregistered();
  return std::unique_ptr<pb::Message>(prototype->New());
}

void SetPlain(pb::Message& message, const pb::FieldDescriptor& field, const Value& value) {
  const pb::Reflection& reflection = *message.GetReflection();
  const bool repeated = field.is_repeated();
  using Type = pb::FieldDescriptor::CppType;
  switch (field.cpp_type()) {
    case Type::CPPTYPE_INT32: {
      const auto number = static_cast<std::int32_t>(value.ToInteger().value_or(0));
      return repeated ? reflection.AddInt32(&message, &field, number)
                      : reflection.SetInt32(&message, &field, number);
    }
    case Type::CPPTYPE_INT64: {
      const std::int64_t number = value.ToInteger().value_or(0);
      return repeated ? reflection.AddInt64(&message, &field, number)
                      : reflection.SetInt64(&message, &field, number);
    }
    case Type::CPPTYPE_UINT32: {
      const auto number = static_cast<std::uint32_t>(value.ToInteger().value_or(0));
      return repeated ? reflection.AddUInt32(&message, &field, number)
                      : reflection.SetUInt32(&message, &field, number);
    }
    case Type::CPPTYPE_UINT64: {
      // Whole numbers beyond the signed range travel as text; text that is no such number is 0.
      std::uint64_t number = static_cast<std::uint64_t>(value.ToInteger().value_or(0));
      if (const std::string* text = value.AsString()) {
        const char* end = text->data() + text->size();
        if (std::from_chars(text->data(), end, number).ptr != end) number = 0;
      }
      return repeated ? reflection.AddUInt64(&message, &field, number)
                      : reflection.SetUInt64(&message, &field, number);
    }
    case Type::CPPTYPE_DOUBLE:
    case Type::CPPTYPE_FLOAT: {
      const double number = value.ToNumber().value_or(0);
      if (field.cpp_type() == Type::CPPTYPE_FLOAT) {
        return repeated ? reflection.AddFloat(&message, &field, static_cast<float>(number))
                        : reflection.SetFloat(&message, &field, static_cast<float>(number));
      }
      return repeated ? reflection.AddDouble(&message, &field, number)
                      : reflection.SetDouble(&message, &field, number);
    }
    case Type::CPPTYPE_BOOL: {
      const bool flag = value.IsTruthy();
      return repeated ? reflection.AddBool(&message, &field, flag)
                      : reflection.SetBool(&message, &field, flag);
    }
    case Type::CPPTYPE_ENUM: {
      const int number = static_cast<int>(value.ToInteger().value_or(0));
      return repeated ? reflection.AddEnumValue(&message, &field, number)
                      : reflection.SetEnumValue(&message, &field, number);
    }
    case Type::CPPTYPE_STRING: {
      std::string text = value.ToText().value_or(value.ToString());
      return repeated ? reflection.AddString(&message, &field, std::move(text))
                      : reflection.SetString(&message, &field, std::move(text));
    }
    case Type::CPPTYPE_MESSAGE:
      return;
  }
}

void Fill(pb::Message& message, const Record& record) {
  const pb::Descriptor& type = *message.GetDescriptor();
  const pb::Reflection& reflection = *message.GetReflection();
  for (const auto& [name, value] : record) {
    const pb::FieldDescriptor* field = type.FindFieldByName(name);
    const bool nested = value.IsRecord() || value.IsList();
    if (nested && value.Items().empty() && value.Fields().empty()) continue;
    if (!field) {
      if (nested) Plain(fmt::format("error: packet needs member: {}", name));
      continue;
    }
    if (value.IsRecord()) {
      if (field->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE && !field->is_repeated())
        Fill(*reflection.MutableMessage(&message, field), *value.AsRecord());
      continue;
    }
    if (value.IsList()) {
      if (!field->is_repeated()) continue;
      for (const Value& item : *value.AsList()) {
        if (field->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
          if (item.IsRecord()) Fill(*reflection.AddMessage(&message, field), *item.AsRecord());
        } else {
          SetPlain(message, *field, item);
        }
      }
      continue;
    }
    if (field->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE) SetPlain(message, *field, value);
  }
}

Value PlainValue(const pb::Message& message, const pb::FieldDescriptor& field, int index) {
  const pb::Reflection& reflection = *message.GetReflection();
  const bool repeated = index >= 0;
  using Type = pb::FieldDescriptor::CppType;
  switch (field.cpp_type()) {
    case Type::CPPTYPE_INT32:
      return repeated ? reflection.GetRepeatedInt32(message, &field, index)
                      : reflection.GetInt32(message, &field);
    case Type::CPPTYPE_INT64:
      return repeated ? reflection.GetRepeatedInt64(message, &field, index)
                      : reflection.GetInt64(message, &field);
    case Type::CPPTYPE_UINT32:
      return static_cast<std::int64_t>(repeated
                                           ? reflection.GetRepeatedUInt32(message, &field, index)
                                           : reflection.GetUInt32(message, &field));
    case Type::CPPTYPE_UINT64: {
      const std::uint64_t number = repeated ? reflection.GetRepeatedUInt64(message, &field, index)
                                            : reflection.GetUInt64(message, &field);
      if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::to_string(number);
      return static_cast<std::int64_t>(number);
    }
    case Type::CPPTYPE_DOUBLE:
      return repeated ? reflection.GetRepeatedDouble(message, &field, index)
                      : reflection.GetDouble(message, &field);
    case Type::CPPTYPE_FLOAT:
      return static_cast<double>(repeated ? reflection.GetRepeatedFloat(message, &field, index)
                                          : reflection.GetFloat(message, &field));
    case Type::CPPTYPE_BOOL:
      return repeated ? reflection.GetRepeatedBool(message, &field, index)
                      : reflection.GetBool(message, &field);
    case Type::CPPTYPE_ENUM:
      return repeated ? reflection.GetRepeatedEnumValue(message, &field, index)
                      : reflection.GetEnumValue(message, &field);
    case Type::CPPTYPE_STRING:
      return repeated ? reflection.GetRepeatedString(message, &field, index)
                      : reflection.GetString(message, &field);
    case Type::CPPTYPE_MESSAGE:
      break;
  }
  return {};
}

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

bool PacketPb::Init(Value header, Value body) {
  if (!header.IsRecord() || !header["msg_name"].AsString()) {
    Plain("error: invalid packet args");
    return false;
  }
  headerRaw = std::move(header);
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

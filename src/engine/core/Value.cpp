#include "engine/core/Value.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <ostream>

#include "engine/core/Text.h"

namespace tovimar {

struct Value::Shared {
  virtual ~Shared() = default;
  std::atomic<std::size_t> owners{1};
};

template <typename T>
struct Value::Boxed final : Shared {
  explicit Boxed(T initial) : content(std::move(initial)) {}
  T content;
};

namespace {

/// Below this many fields a scan is faster than hashing.
constexpr std::size_t kIndexedSize = 12;

const Value& Nil() {
  static const Value nil;
  return nil;
}

void Describe(const Value& value, std::string& out) {
  const char* separator = "";
  switch (value.GetType()) {
    case Value::Type::String:
      out += '"' + *value.AsString() + '"';
      return;
    case Value::Type::List:
      out += '[';
      for (const Value& item : value.Items()) {
        out += std::exchange(separator, ", ");
        Describe(item, out);
      }
      out += ']';
      return;
    case Value::Type::Record:
      out += '{';
      for (const auto& [key, item] : value.Fields()) {
        out += std::exchange(separator, ", ") + key + '=';
        Describe(item, out);
      }
      out += '}';
      return;
    default:
      out += value.ToString();
  }
}

}  // namespace

template <typename T>
void Value::Box(Type type, T content) {
  payload_.shared = new Boxed<T>(std::move(content));
  type_ = type;
}

template <typename T>
const T* Value::Peek(Type type) const {
  return type_ == type ? &static_cast<const Boxed<T>*>(payload_.shared)->content : nullptr;
}

template <typename T>
T& Value::Own(Type type) {
  const T* content = Peek<T>(type);
  if (!content) {
    *this = Value(T());
  } else if (payload_.shared->owners.load(std::memory_order_acquire) > 1) {
    *this = Value(T(*content));
  }
  return static_cast<Boxed<T>*>(payload_.shared)->content;
}

Value::Value(std::string text) { Box(Type::String, std::move(text)); }
Value::Value(std::string_view text) : Value(std::string(text)) {}
Value::Value(const char* text) {
  if (text) Box(Type::String, std::string(text));
}
Value::Value(List list) { Box(Type::List, std::move(list)); }
Value::Value(Record record) { Box(Type::Record, std::move(record)); }
Value::Value(Function function) {
  if (function) Box(Type::Function, std::move(function));
}

Value Value::FromObject(std::shared_ptr<Object> object) {
  Value value;
  if (object) value.Box(Type::Object, std::move(object));
  return value;
}

Value::Value(const Value& other) noexcept : type_(other.type_), payload_(other.payload_) {
  if (IsShared()) payload_.shared->owners.fetch_add(1, std::memory_order_relaxed);
}

Value::Value(Value&& other) noexcept
    : type_(std::exchange(other.type_, Type::Nil)), payload_(other.payload_) {}

Value& Value::operator=(Value other) noexcept {
  std::swap(type_, other.type_);
  std::swap(payload_, other.payload_);
  return *this;
}

Value::~Value() {
  if (IsShared() && payload_.shared->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete payload_.shared;
  }
}

std::optional<bool> Value::AsBool() const {
  if (type_ != Type::Bool) return std::nullopt;
  return payload_.flag;
}

std::optional<std::int64_t> Value::AsInteger() const {
  if (type_ == Type::Integer) return payload_.integer;
  if (type_ != Type::Real) return std::nullopt;
  const double real = payload_.real;
  if (!(real >= -0x1p63 && real < 0x1p63) || std::trunc(real) != real) return std::nullopt;
  return static_cast<std::int64_t>(real);
}

std::optional<double> Value::AsNumber() const {
  if (type_ == Type::Integer) return static_cast<double>(payload_.integer);
  if (type_ == Type::Real) return payload_.real;
  return std::nullopt;
}

const std::string* Value::AsString() const { return Peek<std::string>(Type::String); }
const Function* Value::AsFunction() const { return Peek<Function>(Type::Function); }
const List* Value::AsList() const { return Peek<List>(Type::List); }
const Record* Value::AsRecord() const { return Peek<Record>(Type::Record); }

std::shared_ptr<Object> Value::GetObject() const {
  const auto* object = Peek<std::shared_ptr<Object>>(Type::Object);
  return object ? *object : nullptr;
}

std::optional<double> Value::ToNumber() const {
  return IsString() ? text::ParseNumber(*AsString()) : AsNumber();
}

std::optional<std::int64_t> Value::ToInteger() const {
  return IsString() ? text::ParseInteger(*AsString()) : AsInteger();
}

std::optional<std::string> Value::ToText() const {
  if (!IsString() && !IsNumber()) return std::nullopt;
  return ToString();
}

std::string Value::TextOr(std::string_view fallback) const {
  return IsString() || IsNumber() ? ToString() : std::string(fallback);
}

std::string Value::ToString() const {
  switch (type_) {
    case Type::Nil:
      return "nil";
    case Type::Bool:
      return payload_.flag ? "true" : "false";
    case Type::Integer:
      return std::to_string(payload_.integer);
    case Type::Real:
      return text::FormatNumber(payload_.real);
    case Type::String:
      return *AsString();
    case Type::Function:
      return "function";
    case Type::Object:
      return "object";
    case Type::List:
    case Type::Record:
      break;
  }
  std::string description;
  Describe(*this, description);
  return description;
}

const Value& Value::operator[](std::string_view key) const { return Fields()[key]; }

const Value& Value::At(std::size_t index) const { return Args(Items())[index]; }

const List& Value::Items() const {
  static const List none;
  return IsList() ? *AsList() : none;
}

const Record& Value::Fields() const {
  static const Record none;
  return IsRecord() ? *AsRecord() : none;
}

List& Value::MutableList() { return Own<List>(Type::List); }
Record& Value::MutableRecord() { return Own<Record>(Type::Record); }
void Value::Set(std::string_view key, Value value) { MutableRecord().Set(key, std::move(value)); }
void Value::Push(Value item) { MutableList().push_back(std::move(item)); }

Value Value::Call(Args arguments) const {
  // The call may drop the last other owner of the function.
  const Value held = *this;  // NOLINT(performance-unnecessary-copy-initialization)
  const auto* function = held.Peek<Function>(Type::Function);
  return function ? (*function)(arguments) : Value();
}

Value Value::Call() const { return Call(Args()); }

const void* Value::Identity() const {
  if (IsObject()) return GetObject().get();
  return IsShared() ? payload_.shared : nullptr;
}

Value::Storage Value::GetStorage() const {
  if (!IsShared()) return {};
  return {payload_.shared, payload_.shared->owners.load(std::memory_order_acquire)};
}

bool operator==(const Value& a, const Value& b) {
  using Type = Value::Type;
  if (a.type_ != b.type_) return a.IsNumber() && b.IsNumber() && a.AsInteger() == b.AsInteger();
  switch (a.type_) {
    case Type::Nil:
      return true;
    case Type::Bool:
      return a.payload_.flag == b.payload_.flag;
    case Type::Integer:
      return a.payload_.integer == b.payload_.integer;
    case Type::Real:
      return a.payload_.real == b.payload_.real;
    case Type::String:
      return *a.AsString() == *b.AsString();
    case Type::List:
      return a.Identity() == b.Identity() || a.Items() == b.Items();
    case Type::Record:
      return a.Identity() == b.Identity() || a.Fields() == b.Fields();
    case Type::Function:
    case Type::Object:
      break;
  }
  return a.Identity() == b.Identity();
}

std::ostream& operator<<(std::ostream& stream, const Value& value) {
  std::string description;
  Describe(value, description);
  return stream << description;
}

Record::Record() = default;
Record::Record(const Record& other) = default;
Record::Record(Record&& other) noexcept = default;
Record& Record::operator=(const Record& other) { return *this = Record(other); }
Record& Record::operator=(Record&& other) noexcept = default;
Record::~Record() = default;

Record::Record(std::initializer_list<Field> fields) {
  fields_.reserve(fields.size());
  for (const auto& [key, value] : fields) Set(key, value);
}

const Value& Record::operator[](std::string_view key) const {
  const auto position = Position(key);
  return position ? fields_[*position].second : Nil();
}

Value* Record::Find(std::string_view key) {
  const auto position = Position(key);
  return position ? &fields_[*position].second : nullptr;
}

void Record::Set(std::string_view key, Value value) {
  if (value.IsNil()) {
    Erase(key);
    return;
  }
  if (Value* existing = Find(key)) {
    *existing = std::move(value);
    return;
  }
  fields_.emplace_back(std::string(key), std::move(value));
  if (fields_.size() * 2 > slots_.size()) {
    Reindex();
  } else {
    Index(fields_.size() - 1);
  }
}

Value Record::Erase(std::string_view key) {
  const auto position = Position(key);
  if (!position) return {};
  Value held = std::move(fields_[*position].second);
  fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(*position));
  Reindex();
  return held;
}

void Record::Merge(const Record& other) {
  for (const auto& [key, value] : other) Set(key, value);
}

bool Record::operator==(const Record& other) const {
  return size() == other.size() && std::all_of(begin(), end(), [&](const Field& field) {
           return other[field.first] == field.second;
         });
}

std::optional<std::size_t> Record::Position(std::string_view key) const {
  if (slots_.empty()) {
    for (std::size_t position = 0; position < fields_.size(); ++position) {
      if (fields_[position].first == key) return position;
    }
    return std::nullopt;
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = text::Hash()(key) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    if (fields_[slots_[slot] - 1].first == key) return slots_[slot] - 1;
  }
  return std::nullopt;
}

void Record::Reindex() {
  slots_.clear();
  if (fields_.size() < kIndexedSize) return;
  slots_.resize(std::bit_ceil(fields_.size() * 3));
  for (std::size_t position = 0; position < fields_.size(); ++position) Index(position);
}

void Record::Index(std::size_t position) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = text::Hash()(fields_[position].first) & mask;
  while (slots_[slot] != 0) slot = (slot + 1) & mask;
  slots_[slot] = static_cast<std::uint32_t>(position + 1);
}

const Value& Args::operator[](std::size_t index) const {
  return index < values_.size() ? values_[index] : Nil();
}

Args Args::From(std::size_t first) const {
  return Args(values_.subspan(std::min(first, values_.size())));
}

}  // namespace tovimar

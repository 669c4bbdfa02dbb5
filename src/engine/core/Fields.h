#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

// Converts typed data to and from Value. A struct takes part by listing its fields once:
//
//   struct Member {
//     std::int64_t id = 0;
//     std::optional<std::string> nickname;
//     Record unknown;  // only where the record is stored or relayed
//
//     static void Fields(auto& self, auto&& field) {
//       field("id", self.id);
//       field("nickname", self.nickname);
//       field(kUnknownFields, self.unknown);
//     }
//   };
//
// A field that is missing or of the wrong type keeps its default. Enums travel as their number;
// specialise Codec for any other form.

namespace tovimar {

struct UnknownFields {};
inline constexpr UnknownFields kUnknownFields;

/// `static Value Write(const T&)` and `static std::optional<T> Read(const Value&)`.
template <typename T>
struct Codec;

template <typename T>
Value ToValue(const T& data) {
  return Codec<T>::Write(data);
}

template <typename T>
std::optional<T> FromValue(const Value& value) {
  return Codec<T>::Read(value);
}

template <typename T>
requires std::is_arithmetic_v<T>
struct Codec<T> {
  static Value Write(T data) { return data; }
  static std::optional<T> Read(const Value& value) {
    if constexpr (std::same_as<T, bool>) {
      return value.AsBool();
    } else if constexpr (std::floating_point<T>) {
      return value.AsNumber();
    } else {
      const auto number = value.AsInteger();
      if (!number || !std::in_range<T>(*number)) return std::nullopt;
      return static_cast<T>(*number);
    }
  }
};

namespace detail {

template <typename T, const T* (Value::*Reader)() const>
struct HeldCodec {
  static Value Write(const T& data) { return data; }
  static std::optional<T> Read(const Value& value) {
    const T* held = (value.*Reader)();
    return held ? std::optional<T>(*held) : std::nullopt;
  }
};

/// For a type that is a number under another name.
template <typename T, typename Number>
std::optional<T> ReadAs(const Value& value) {
  const auto number = FromValue<Number>(value);
  return number ? std::optional<T>(static_cast<T>(*number)) : std::nullopt;
}

struct FieldWriter {
  Record& record;
  const Record* unknown = nullptr;

  template <typename T>
  void operator()(std::string_view name, const T& member) {
    record.Set(name, ToValue(member));
  }
  void operator()(UnknownFields, const Record& rest) { unknown = &rest; }
};

struct FieldReader {
  const Record& record;
  std::vector<std::string_view> known;
  Record* unknown = nullptr;

  template <typename T>
  void operator()(std::string_view name, T& member) {
    const Value& value = record[name];
    if (value.IsNil()) return;
    if (auto read = FromValue<T>(value)) {
      member = std::move(*read);
      known.push_back(name);
    }
  }
  void operator()(UnknownFields, Record& rest) { unknown = &rest; }
};

/// Copies into `target` the fields of `source` that it lacks and that `except` does not name.
void CopyMissingFields(const Record& source, std::span<const std::string_view> except,
                       Record& target);

}  // namespace detail

template <>
struct Codec<std::string> : detail::HeldCodec<std::string, &Value::AsString> {};
template <>
struct Codec<Record> : detail::HeldCodec<Record, &Value::AsRecord> {};
template <>
struct Codec<List> : detail::HeldCodec<List, &Value::AsList> {};

template <>
struct Codec<Value> {
  static Value Write(const Value& data) { return data; }
  static std::optional<Value> Read(const Value& value) { return std::make_optional<Value>(value); }
};

template <typename T>
requires std::is_enum_v<T>
struct Codec<T> {
  static Value Write(T data) { return static_cast<std::int64_t>(data); }
  static std::optional<T> Read(const Value& value) {
    return detail::ReadAs<T, std::underlying_type_t<T>>(value);
  }
};

template <typename Rep, typename Period>
struct Codec<std::chrono::duration<Rep, Period>> {
  using Duration = std::chrono::duration<Rep, Period>;
  static Value Write(Duration data) { return data.count(); }
  static std::optional<Duration> Read(const Value& value) {
    return detail::ReadAs<Duration, Rep>(value);
  }
};

template <std::derived_from<Object> T>
struct Codec<std::shared_ptr<T>> {
  static Value Write(const std::shared_ptr<T>& data) { return data; }
  static std::optional<std::shared_ptr<T>> Read(const Value& value) {
    auto object = value.AsObject<T>();
    return object ? std::optional(std::move(object)) : std::nullopt;
  }
};

template <typename T>
struct Codec<std::optional<T>> {
  static Value Write(const std::optional<T>& data) { return data ? ToValue(*data) : Value(); }
  static std::optional<std::optional<T>> Read(const Value& value) {
    auto read = FromValue<T>(value);
    if (!read) return std::nullopt;
    return std::make_optional(std::move(read));
  }
};

/// Items of the wrong type are left out.
template <typename T>
struct Codec<std::vector<T>> {
  static Value Write(const std::vector<T>& data) {
    List list;
    list.reserve(data.size());
    for (const T& item : data) list.push_back(ToValue(item));
    return list;
  }
  static std::optional<std::vector<T>> Read(const Value& value) {
    if (!value.IsList()) return std::nullopt;
    std::vector<T> items;
    for (const Value& item : value.Items()) {
      if (auto read = FromValue<T>(item)) items.push_back(std::move(*read));
    }
    return items;
  }
};

template <typename T, typename Less>
struct Codec<std::map<std::string, T, Less>> {
  using Map = std::map<std::string, T, Less>;
  static Value Write(const Map& data) {
    Record record;
    for (const auto& [key, item] : data) record.Set(key, ToValue(item));
    return record;
  }
  static std::optional<Map> Read(const Value& value) {
    if (!value.IsRecord()) return std::nullopt;
    Map map;
    for (const auto& [key, item] : value.Fields()) {
      if (auto read = FromValue<T>(item)) map.emplace(key, std::move(*read));
    }
    return map;
  }
};

template <typename T>
requires requires(T& data, detail::FieldReader& reader) { T::Fields(data, reader); }
struct Codec<T> {
  static Value Write(const T& data) {
    Record record;
    detail::FieldWriter writer{record};
    T::Fields(data, writer);
    if (writer.unknown) detail::CopyMissingFields(*writer.unknown, {}, record);
    return record;
  }
  static std::optional<T> Read(const Value& value) {
    if (!value.IsRecord()) return std::nullopt;
    T data{};
    detail::FieldReader reader{value.Fields()};
    T::Fields(data, reader);
    if (reader.unknown) detail::CopyMissingFields(reader.record, reader.known, *reader.unknown);
    return data;
  }
};

}  // namespace tovimar

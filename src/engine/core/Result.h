#pragma once

#include <optional>
#include <string>
#include <utility>

#include <fmt/core.h>

namespace tovimar {

/// Why something failed, in words that can be shown or logged.
struct Error {
  std::string message;
};

template <typename... Arguments>
Error Fail(fmt::format_string<Arguments...> format, Arguments&&... arguments) {
  return {fmt::format(format, std::forward<Arguments>(arguments)...)};
}

/// A value or an Error. `Result<>` carries no value; `return {};` is its success.
template <typename T = void>
class [[nodiscard]] Result {
 public:
  template <typename U = T>
  requires std::is_convertible_v<U&&, T> Result(U&& value)
      : value_(std::in_place, std::forward<U>(value)) {}
  Result(Error error) : error_(std::move(error)) {}

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() & { return value_.value(); }
  const T& operator*() const& { return value_.value(); }
  T operator*() && { return std::move(value_).value(); }
  T* operator->() { return &value_.value(); }
  const T* operator->() const { return &value_.value(); }
  T ValueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }
  T ValueOr(T fallback) && { return value_ ? std::move(*value_) : std::move(fallback); }

  const Error& GetError() const { return error_; }
  /// Empty on success.
  const std::string& Message() const { return error_.message; }

 private:
  std::optional<T> value_;
  Error error_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : succeeded_(false), error_(std::move(error)) {}

  explicit operator bool() const { return succeeded_; }
  const Error& GetError() const { return error_; }
  const std::string& Message() const { return error_.message; }

 private:
  bool succeeded_ = true;
  Error error_;
};

}  // namespace tovimar

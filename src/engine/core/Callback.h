#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace tovimar {

/// A completion that its giver may leave out: calling an empty one does nothing.
template <typename... Arguments>
class Callback {
 public:
  Callback() = default;
  template <typename F>
  requires(!std::same_as<F, Callback> && std::invocable<F&, Arguments...>) Callback(F function)
      : function_(std::move(function)) {}

  void operator()(Arguments... arguments) const {
    if (function_) function_(std::forward<Arguments>(arguments)...);
  }
  explicit operator bool() const { return static_cast<bool>(function_); }

 private:
  std::function<void(Arguments...)> function_;
};

}  // namespace tovimar

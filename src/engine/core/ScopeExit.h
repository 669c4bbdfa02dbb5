#pragma once

#include <utility>

namespace tovimar {

/// Runs a step when the scope is left, by return or by exception.
template <typename F>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(F step) : step_(std::move(step)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { step_(); }

 private:
  F step_;
};

/// Gives a variable a value until the scope is left.
template <typename T, typename U>
auto ScopedAssign(T& variable, U&& value) {
  return ScopeExit(
      [&variable, previous = std::exchange(variable, std::forward<U>(value))]() mutable {
        variable = std::move(previous);
      });
}

}  // namespace tovimar

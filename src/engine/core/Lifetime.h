#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Subscription.h"

namespace tovimar {

/// Ties callbacks and registrations to the object that has it as a member. Declare it last, so
/// that it ends before the members that those callbacks touch.
class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  ~Lifetime() { End(); }

  /// A callback that does nothing (and gives a default result) once this lifetime has ended.
  template <typename F>
  auto Bind(F callback) const {
    return [alive = Watch(), callback = std::move(callback)]<typename... A>(
               A&&... arguments) mutable -> std::invoke_result_t<F&, A...> {
      if (alive.expired()) return std::invoke_result_t<F&, A...>();
      return callback(std::forward<A>(arguments)...);
    };
  }

  /// Expires with this lifetime; for asking whether a call destroyed its caller.
  std::weak_ptr<const void> Watch() const { return token_; }

  /// Holds a registration until this lifetime ends.
  void Keep(Subscription subscription) { kept_.push_back(std::move(subscription)); }

  /// Drops everything bound or kept so far and starts anew: late answers to a replaced request.
  void Reset() {
    End();
    token_ = std::make_shared<char>();
  }

 private:
  void End() {
    token_.reset();
    for (auto kept = std::exchange(kept_, {}); !kept.empty();) kept.pop_back();
  }

  std::shared_ptr<const void> token_ = std::make_shared<char>();
  std::vector<Subscription> kept_;
};

}  // namespace tovimar

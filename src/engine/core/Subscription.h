#pragma once

#include <functional>
#include <utility>

namespace tovimar {

/// Undoes a registration when it is cancelled, assigned to or destroyed. It may outlive whatever
/// it was registered with.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> undo) : undo_(std::move(undo)) {}
  Subscription(Subscription&& other) noexcept : undo_(std::exchange(other.undo_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    const Subscription previous(std::exchange(undo_, std::exchange(other.undo_, nullptr)));
    return *this;
  }
  ~Subscription() { Cancel(); }

  void Cancel() {
    if (const auto undo = std::exchange(undo_, nullptr)) undo();
  }
  /// Leaves the registration in place for as long as its source lives.
  void Detach() { undo_ = nullptr; }
  explicit operator bool() const { return static_cast<bool>(undo_); }

 private:
  std::function<void()> undo_;
};

}  // namespace tovimar

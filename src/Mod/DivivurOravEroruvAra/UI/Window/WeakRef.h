#pragma once

#include <memory>

namespace tovimar::ruz::ui {

/// A pointer that turns null when its owner ends. Unlike locking a weak_ptr, reading it costs no
/// atomic write, which matters for the links that every layout and paint follows. One thread only.
template <typename T>
class WeakRef {
 public:
  WeakRef() = default;
  /// `target` is `owner` or a part of it.
  WeakRef(std::weak_ptr<const void> owner, T* target) : owner_(std::move(owner)), target_(target) {}

  T* Get() const { return owner_.expired() ? nullptr : target_; }

 private:
  std::weak_ptr<const void> owner_;
  T* target_ = nullptr;
};

}  // namespace tovimar::ruz::ui

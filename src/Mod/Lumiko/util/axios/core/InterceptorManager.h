#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace tovimar::lumiko::axios {

/// An ordered list of interceptors. An entry's id is its place in the order of registration,
/// from 1, and is never given again.
template <typename Fulfilled, typename Rejected>
class InterceptorManager {
 public:
  struct Entry {
    /// Either may be empty.
    Fulfilled fulfilled;
    Rejected rejected;
  };

  std::size_t Use(Fulfilled fulfilled, Rejected rejected = {}) {
    handlers_.push_back(Entry{std::move(fulfilled), std::move(rejected)});
    return handlers_.size();
  }

  void Eject(std::size_t id) {
    if (id >= 1 && id <= handlers_.size()) handlers_[id - 1].reset();
  }

  /// In the order of registration.
  void ForEach(const std::function<void(const Entry&)>& call) const {
    for (const auto& entry : handlers_) {
      if (entry) call(*entry);
    }
  }

 private:
  std::vector<std::optional<Entry>> handlers_;
};

}  // namespace tovimar::lumiko::axios

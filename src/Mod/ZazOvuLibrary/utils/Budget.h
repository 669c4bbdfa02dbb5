#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// What a build may spend: bytes of polygons and vertices alive at once, and time. Both are kept
// per thread, for the build that runs on it; outside a build nothing is limited.

namespace tovimar::cad {

class BuildBudget {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr const char* kOutOfMemory = "the model needs more memory than there is";

  /// Limits the builds of this thread until it ends; the count starts from what is alive now.
  BuildBudget(std::size_t bytes, std::chrono::milliseconds time);
  ~BuildBudget();
  BuildBudget(const BuildBudget&) = delete;
  BuildBudget& operator=(const BuildBudget&) = delete;

  /// Adds the bytes of new geometry, and throws ModelError once the build has spent more memory or
  /// time than it may.
  static void Charge(std::size_t bytes);
  /// Gives back what geometry that has gone held; never throws.
  static void Refund(std::size_t bytes) noexcept;
  /// Throws ModelError when the time is up, or once either budget has been exceeded.
  static void Check();

  /// Why the build failed, once it did: a script that caught the error still fails.
  static const char* Exceeded();
  /// Whether that was an allocation that failed, wherever it was made.
  static bool RanOutOfMemory();

 private:
  std::size_t previousLimit_;
  Clock::time_point previousDeadline_;
  const char* previousExceeded_;
};

/// An allocator whose blocks count against the build's budget while they live: the lists that a
/// build grows as it runs, such as the polygons of a boolean and the nodes of its trees, with the
/// room they keep for growing.
template <typename T>
struct Counted {
  using value_type = T;

  Counted() = default;
  template <typename U>
  Counted(const Counted<U>& /*other*/) noexcept {}  // NOLINT(google-explicit-constructor)

  T* allocate(std::size_t count) {
    BuildBudget::Charge(count * sizeof(T));
    try {
      return std::allocator<T>().allocate(count);
    } catch (...) {
      BuildBudget::Refund(count * sizeof(T));
      throw;
    }
  }
  void deallocate(T* block, std::size_t count) noexcept {
    std::allocator<T>().deallocate(block, count);
    BuildBudget::Refund(count * sizeof(T));
  }
  friend bool operator==(const Counted& /*a*/, const Counted& /*b*/) { return true; }
};

template <typename T>
using CountedVector = std::vector<T, Counted<T>>;

}  // namespace tovimar::cad

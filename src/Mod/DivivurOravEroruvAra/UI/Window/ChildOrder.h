#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tovimar::ruz::ui {

enum class ChildOrder {
  /// From the lowest to the topmost; equal children keep their order.
  Render,
  /// From the topmost to the lowest; equal children are reversed.
  Event,
};

/// What decides which of two siblings lies above the other.
struct StackingKey {
  double zIndex = 0;
  bool floats = false;
  bool positioned = false;

  /// Any one reason is enough, so two keys can each be above the other.
  bool IsAbove(const StackingKey& other) const {
    return zIndex > other.zIndex || (floats && !other.floats) || (positioned && !other.positioned);
  }
  bool operator==(const StackingKey&) const = default;
};

/// The positions in `keys`, arranged as by this exchange: every place in turn is compared with
/// every later one, and the two swap if the earlier is above (render order) or is not above (event
/// order). Pages depend on the exact outcome, which no sort gives.
std::vector<std::size_t> Arrange(std::span<const StackingKey> keys, ChildOrder order);

}  // namespace tovimar::ruz::ui

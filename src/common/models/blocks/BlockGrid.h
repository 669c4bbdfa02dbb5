#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/scene/Space.h"

namespace tovimar::common {

using scene::Cell;

/// The box of some blocks, and how a model made of them is placed and scaled.
struct BlockFrame {
  /// The least coordinate on each axis; models are moved so that it is zero.
  Cell origin;
  /// In blocks.
  Cell size{1, 1, 1};

  /// Of anything that has a `pos`.
  template <typename Blocks>
  static BlockFrame Around(const Blocks& blocks) {
    if (blocks.empty()) return {};
    Cell low = blocks.front().pos;
    Cell high = low;
    for (const auto& block : blocks) {
      for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], block.pos[axis]);
        high[axis] = std::max(high[axis], block.pos[axis]);
      }
    }
    return {low, high - low + Cell{1, 1, 1}};
  }

  int LongestSide() const { return std::max({size.x, size.y, size.z}); }
  /// The middle of the floor, counted from the origin.
  math::Vec3 Center() const { return {size.x / 2.0, 0, size.z / 2.0}; }
  /// Makes the longest side, raised to a power of two, as long as `maxSize`.
  double CalculateScale(double maxSize) const;
};

/// Numbers by cell. Cells with a coordinate below 0, or from kMaxSide on, are always empty.
class CellIndex {
 public:
  static constexpr int kMaxSide = 1 << 21;

  /// Room for that many cells; it does not grow.
  explicit CellIndex(std::size_t capacity = 0);

  /// Ascends with y, then x, then z.
  static std::optional<std::uint64_t> GetNodeIndex(Cell cell);

  /// Replaces the cell's number.
  void Set(Cell cell, std::size_t number);
  std::optional<std::size_t> Find(Cell cell) const;

 private:
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};

  struct Slot {
    std::uint64_t key = kFree;
    std::size_t number = 0;
  };

  /// The slot that has the key, or the free one that would take it.
  std::size_t Probe(std::uint64_t key) const;

  std::vector<Slot> slots_;
};

}  // namespace tovimar::common

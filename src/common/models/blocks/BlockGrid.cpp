/*
 * BlockFrame's scale and CellIndex, a hash table of fixed size with open addressing, in which Set
 * and Find both go through Probe.
 */
#include "common/models/blocks/BlockGrid.h"

#include <bit>

namespace tovimar::common {

// With a longest side of 5, raised to 8, and a maxSize of 1, a block is 0.125 long.
double BlockFrame::CalculateScale(double maxSize) const {
  return maxSize / std::bit_ceil(static_cast<unsigned>(LongestSide()));
}

// At least half the slots stay free while no more than `capacity` cells are set, so Probe's loop
// ends. There are never fewer than two slots, which keeps the shift in Probe below 64.
CellIndex::CellIndex(std::size_t capacity) : slots_(std::bit_ceil(2 * capacity + 2)) {}

std::optional<std::uint64_t> CellIndex::GetNodeIndex(Cell cell) {
  std::uint64_t key = 0;
  for (const int coordinate : {cell.y, cell.x, cell.z}) {
    if (coordinate < 0 || coordinate >= kMaxSide) return std::nullopt;
    key = key * kMaxSide + static_cast<std::uint64_t>(coordinate);
  }
  return key;
}

void CellIndex::Set(Cell cell, std::size_t number) {
  if (const auto key = GetNodeIndex(cell)) slots_[Probe(*key)] = {*key, number};
}

std::optional<std::size_t> CellIndex::Find(Cell cell) const {
  const auto key = GetNodeIndex(cell);
  if (!key) return std::nullopt;
  const Slot& slot = slots_[Probe(*key)];
  return slot.key == kFree ? std::nullopt : std::optional(slot.number);
}

std::size_t CellIndex::Probe(std::uint64_t key) const {
  constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = (key * kGoldenRatio) >> std::countl_zero(mask);
  while (slots_[slot].key != key && slots_[slot].key != kFree) slot = (slot + 1) & mask;
  return slot;
}

}  // namespace tovimar::common

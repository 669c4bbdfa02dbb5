/*
 * Halves a grid's resolution and chooses the rectangle budgets that decide how often this is done.
 * PerformLod finds the group of eight cells around each node, and CalculateLodNode lets the nodes
 * in it vote on colour and bone through a Tally.
 */
#include "Mod/KelvoExporter/Model/LevelOfDetail.h"

#include <algorithm>

namespace tovimar::kelvo {
namespace {

// Must stay in descending order, because GetLodTable returns everything from the first budget that
// fits: 2500 faces give 2000 and 500, and 300 give none.
constexpr std::array<std::size_t, 3> kBudgets = {4000, 2000, 500};
constexpr int kLeastGroup = 4;

template <typename T>
class Tally {
 public:
  /// `absorbs(held)` says whether `value` counts with an earlier one, which it may replace.
  void Add(T value, auto absorbs) {
    const auto found =
        std::ranges::find_if(votes_, [&](Vote& vote) { return absorbs(vote.value); });
    if (found == votes_.end()) return votes_.push_back({value, 1});
    ++found->count;
  }

  std::optional<T> Winner() const {
    if (votes_.empty()) return std::nullopt;
    // max_element returns the first of equal maxima, and votes_ keeps the order of arrival, so
    // ties go to the earliest value.
    return std::ranges::max_element(votes_, {}, &Vote::count)->value;
  }

 private:
  struct Vote {
    T value;
    int count;
  };

  std::vector<Vote> votes_;
};

std::optional<BMaxNode> CalculateLodNode(const NodeGrid& grid, const Skeleton& skeleton,
                                         Cell corner) {
  int count = 0;
  Tally<Argb> colors;
  Tally<int> bones;
  for (int i = 0; i < 8; ++i) {
    const BMaxNode* node = grid.GetNode(corner + Cell{i / 4, i / 2 % 2, i % 2});
    if (!node) continue;
    ++count;
    colors.Add(node->color, [&](Argb held) { return held == node->color; });
    if (!node->boneIndex) continue;
    // Blocks on one line of descent count together, under the uppermost of their bones.
    bones.Add(*node->boneIndex, [&, bone = *node->boneIndex](int& held) {
      // If bone 3 is held and its parent 2 comes next, the vote becomes 2 with a count of 2. This
      // relies on IsAncestorOf being true for a bone and itself.
      if (skeleton.IsAncestorOf(bone, held)) held = bone;
      return skeleton.IsAncestorOf(held, bone);
    });
  }
  if (count < kLeastGroup) return std::nullopt;
  return BMaxNode{.color = colors.Winner().value_or(0), .boneIndex = bones.Winner()};
}

}  // namespace

std::span<const std::size_t> GetLodTable(std::size_t faceCount) {
  return {std::ranges::find_if(kBudgets, [&](std::size_t budget) { return budget <= faceCount; }),
          kBudgets.end()};
}

NodeGrid PerformLod(const NodeGrid& grid, const Skeleton& skeleton) {
  // Groups meet at the model's centre, so that a symmetrical model stays so.
  const Cell center = Cell::Containing(grid.GetModelFrame().Center());
  common::CellIndex visited(grid.Nodes().size());
  std::vector<BMaxNode> coarse;
  for (const BMaxNode& node : grid.Nodes()) {
    const Cell offset = node.pos - center;
    // The lowest bit is also right for negative offsets: -3 & 1 is 1, which moves down to -4.
    const Cell corner = node.pos - Cell{offset.x & 1, offset.y & 1, offset.z & 1};
    // With an odd centre the first corner on x or z is -1. Adding 1 keeps the groups apart:
    // corners -1, 1 and 3 become 0, 1 and 2.
    const Cell pos{(corner.x + 1) / 2, corner.y / 2, (corner.z + 1) / 2};
    if (visited.Find(pos)) continue;
    // Marked before the vote, so that a group found too sparse is not counted again for its other
    // nodes.
    visited.Set(pos, coarse.size());
    if (auto group = CalculateLodNode(grid, skeleton, corner)) {
      group->pos = pos;
      coarse.push_back(*group);
    }
  }
  return NodeGrid(std::move(coarse));
}

}  // namespace tovimar::kelvo

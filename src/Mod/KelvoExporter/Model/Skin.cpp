/*
 * Spreads bone indices from the bone blocks over the blocks connected to them, in three passes
 * that each take only what is still free. The first pass floods through blocks of the bone's
 * colour, the second through any colour, and the last lets leftover blocks copy a neighbour. Bone
 * blocks must already have their indices from the Skeleton constructor, which also keeps them from
 * being claimed. Their own colour is written at the end.
 */
#include "Mod/KelvoExporter/Model/Skin.h"

namespace tovimar::kelvo {
namespace {

using scene::kSides;
using scene::Side;

class Skinner {
 public:
  Skinner(NodeGrid& grid, const Skeleton& skeleton)
      : grid_(grid), bones_(skeleton.Bones()), skinned_(bones_.size()), colors_(bones_.size()) {}

  void Run() {
    for (int bone = 0; bone < std::ssize(bones_); ++bone) CalculateBoneSkin(bone);
    for (int bone = 0; bone < std::ssize(bones_); ++bone) Flood(bone, std::nullopt);
    for (BMaxNode& node : grid_.Nodes()) {
      CalculateBoneWeightFromNeighbours(node);
      if (node.IsBone()) node.color = colors_[*node.boneIndex].value_or(common::kOpaqueWhite);
    }
  }

 private:
  /// Null unless a block without a bone is there.
  BMaxNode* FreeNeighbour(Cell pos, Side side) {
    BMaxNode* node = grid_.GetNode(pos + scene::StepTo(side));
    return node && !node->boneIndex ? node : nullptr;
  }

  void CalculateBoneSkin(int bone) {
    std::vector<int> line;
    // Climbs to the nearest ancestor already done, then works back down, so a parent's colour is
    // known when its child may need it. For a chain where 2 hangs on 1 and 1 on 0, the order is 0,
    // 1, 2.
    for (std::optional<int> at = bone; at && !skinned_[*at]; at = bones_[*at].parent) {
      line.push_back(*at);
    }
    for (; !line.empty(); line.pop_back()) {
      const int top = line.back();
      skinned_[top] = true;
      colors_[top] = FindColor(bones_[top]);
      if (colors_[top]) Flood(top, colors_[top]);
    }
  }

  std::optional<Argb> FindColor(const BMaxFrameNode& bone) {
    const auto first = static_cast<std::size_t>(bone.side.value_or(kSides.front()));
    // With a parent, the search skips the side that the bone faces. Blocks claimed by earlier
    // bones no longer count, so the result depends on the order of the bones.
    for (std::size_t turn = bone.parent ? 1 : 0; turn < kSides.size(); ++turn) {
      const BMaxNode* node = FreeNeighbour(bone.pos, kSides[(first + turn) % kSides.size()]);
      if (node) return node->color;
    }
    return bone.parent ? colors_[*bone.parent] : std::nullopt;
  }

  /// Starts on every side of the bone but the one that it faces.
  void Flood(int bone, std::optional<Argb> onlyColor) {
    std::vector<Cell> reached;
    const auto claimAround = [&](Cell pos, std::optional<Side> except) {
      for (const Side side : kSides) {
        BMaxNode* node = side == except ? nullptr : FreeNeighbour(pos, side);
        if (!node || (onlyColor && node->color != onlyColor)) continue;
        // Binding a block as it is pushed makes it no longer free, so it enters the stack once and
        // the loop ends.
        node->boneIndex = bone;
        reached.push_back(node->pos);
      }
    };
    claimAround(bones_[bone].pos, bones_[bone].side);
    while (!reached.empty()) {
      const Cell pos = reached.back();
      reached.pop_back();
      claimAround(pos, std::nullopt);
    }
  }

  bool FollowFirstNeighbour(BMaxNode& node) {
    for (const Side side : kSides) {
      const BMaxNode* neighbour = grid_.GetNode(node.pos + scene::StepTo(side));
      if (!neighbour || !neighbour->boneIndex) continue;
      node.boneIndex = neighbour->boneIndex;
      return true;
    }
    return false;
  }

  /// Strictly depth first: the order decides which neighbour each block sees first.
  void CalculateBoneWeightFromNeighbours(BMaxNode& start) {
    // What is left by now touches bones only on the sides that they face. A block with no bound
    // neighbour yet is passed over; a walk from another block of its group will reach it.
    if (start.boneIndex || !FollowFirstNeighbour(start)) return;
    struct Visit {
      Cell pos;
      std::size_t nextSide = 0;
    };
    std::vector<Visit> path{{start.pos}};
    while (!path.empty()) {
      Visit& visit = path.back();
      if (visit.nextSide == kSides.size()) {
        path.pop_back();
      } else if (BMaxNode* node = FreeNeighbour(visit.pos, kSides[visit.nextSide++])) {
        FollowFirstNeighbour(*node);
        path.push_back({node->pos});
      }
    }
  }

  NodeGrid& grid_;
  const std::vector<BMaxFrameNode>& bones_;
  std::vector<bool> skinned_;
  std::vector<std::optional<Argb>> colors_;
};

}  // namespace

void CalculateBoneWeights(NodeGrid& grid, const Skeleton& skeleton) {
  if (!skeleton.Bones().empty()) Skinner(grid, skeleton).Run();
}

}  // namespace tovimar::kelvo

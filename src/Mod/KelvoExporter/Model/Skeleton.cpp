/*
 * Collects the bone blocks from the rows, links them into a tree and names those that carry no
 * name. The steps depend on their order: the grid's nodes need their bone indices before parents
 * can be looked up, and generated names need the finished links and child counts. Parent links
 * never form a circle, which the walks towards the root rely on to end.
 */
#include "Mod/KelvoExporter/Model/Skeleton.h"

#include <algorithm>

#include "Mod/KelvoExporter/Model/BlockDirection.h"
#include "Mod/KelvoExporter/Model/EntityData.h"
#include "engine/core/Text.h"

namespace tovimar::kelvo {
namespace {

constexpr int kMaxBoneLengthHorizontal = 50;
constexpr int kMaxBoneLengthVertical = 100;

}  // namespace

Skeleton::Skeleton(std::span<const common::BlockRow> rows, NodeGrid& grid) {
  std::vector<int> unnamed;
  for (const common::BlockRow& row : rows) {
    if (row.blockId != host::block_id::kBone) continue;
    const int index = static_cast<int>(bones_.size());
    const auto name = ReadBoneName(row.blockContent);
    if (!name) unnamed.push_back(index);
    bones_.push_back({.pos = row.pos - grid.GetModelFrame().origin,
                      .side = BlockDirection::GetBlockSide(row.blockData.value_or(0)),
                      .name = name.value_or("")});
    if (BMaxNode* node = grid.GetNode(bones_.back().pos); node && node->IsBone()) {
      node->boneIndex = index;
    }
  }

  for (int bone = 0; bone < std::ssize(bones_); ++bone) {
    // Links are made in index order, so the check for circles sees the parents set so far, and the
    // later of two conflicting links gives way.
    const auto parent = bones_[bone].parent = GetParentBone(bone, grid);
    if (parent) ++bones_[*parent].childCount;
  }

  StringMap<int> appearances;
  for (const int bone : unnamed) {
    const std::string name = DescribePlace(bone);
    // The second bone described as "bone_p1" becomes "bone_p1_1", the third "bone_p1_2".
    const int earlier = appearances[name]++;
    bones_[bone].name = earlier == 0 ? name : fmt::format("{}_{}", name, earlier);
  }
}

bool Skeleton::IsAncestorOf(int ancestor, int bone) const {
  std::optional<int> at = bone;
  while (at && at != ancestor) at = bones_[*at].parent;
  return at.has_value();
}

int Skeleton::FindRootBoneIndex() const {
  const auto root = std::ranges::find_if(bones_, [](const auto& bone) { return !bone.parent; });
  return root == bones_.end() ? 0 : static_cast<int>(root - bones_.begin());
}

std::optional<int> Skeleton::GetParentBone(int bone, const NodeGrid& grid) const {
  const auto side = bones_[bone].side;
  if (!side) return std::nullopt;
  const int reach =
      BlockDirection::IsGroundSide(*side) ? kMaxBoneLengthHorizontal : kMaxBoneLengthVertical;

  Cell pos = bones_[bone].pos;
  for (int step = 0; step < reach; ++step) {
    pos = pos + scene::StepTo(*side);
    const BMaxNode* node = grid.GetNode(pos);
    // Gaps and ordinary blocks do not end the search; it looks through them until its reach is
    // used up.
    if (!node || !node->IsBone()) continue;
    // Of two bones that face each other, the one that looks down its axis is the child.
    const bool facesBack = bones_[*node->boneIndex].side == BlockDirection::GetOpSide(*side);
    // If A looks along positive x at B and B looks back, A passes over B and searches on, while B
    // takes A as its parent.
    if (facesBack && scene::IsPositive(*side)) continue;
    if (!IsAncestorOf(bone, *node->boneIndex)) return node->boneIndex;
  }
  return std::nullopt;
}

std::string Skeleton::DescribePlace(int bone) const {
  std::string_view side;
  // Of each ancestor, from the parent up.
  std::vector<int> childCounts;
  for (const BMaxFrameNode* child = &bones_[bone]; child->parent;) {
    const BMaxFrameNode& parent = bones_[*child->parent];
    if (parent.childCount > 1 && parent.pos.z != child->pos.z) {
      // Later rounds overwrite this, so the branching nearest the root decides the side.
      side = parent.pos.z > child->pos.z ? "_right" : "_left";
    }
    childCounts.push_back(parent.childCount);
    child = &parent;
  }
  const auto branchings = std::ranges::count_if(childCounts, [](int count) { return count > 1; });
  const bool endsLimb =
      childCounts.size() >= 3 && childCounts[0] == 1 && childCounts[1] == 1 && childCounts[2] > 1;

  std::string name = fmt::format("bone{}", side);
  if (!side.empty() && branchings > 1) name += fmt::format("_mp{}", branchings);
  // Ancestors with 1, 1 and 2 children, from the parent up, and a side of "_left" give
  // "bone_left_p3_IK". A root gives "bone_p0".
  return fmt::format("{}_p{}{}", name, childCounts.size(), endsLimb ? "_IK" : "");
}

}  // namespace tovimar::kelvo

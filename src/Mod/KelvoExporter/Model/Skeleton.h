#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Mod/KelvoExporter/Model/NodeGrid.h"

namespace tovimar::kelvo {

/// A bone block.
struct BMaxFrameNode {
  Cell pos;
  /// Where it looks for its parent.
  std::optional<scene::Side> side;
  std::string name;
  std::optional<int> parent;
  int childCount = 0;
};

/// The bone blocks of a model as a named tree. A bone's index is its place among them in the rows.
class Skeleton {
 public:
  Skeleton() = default;
  /// Also gives each bone's node in `grid`, which was made from `rows`, its index.
  Skeleton(std::span<const common::BlockRow> rows, NodeGrid& grid);

  const std::vector<BMaxFrameNode>& Bones() const { return bones_; }
  /// A bone counts as its own ancestor.
  bool IsAncestorOf(int ancestor, int bone) const;
  /// The first bone without a parent, else 0.
  int FindRootBoneIndex() const;

 private:
  std::optional<int> GetParentBone(int bone, const NodeGrid& grid) const;
  /// Says where in the tree the bone is, such as "bone_left_p2".
  std::string DescribePlace(int bone) const;

  std::vector<BMaxFrameNode> bones_;
};

}  // namespace tovimar::kelvo

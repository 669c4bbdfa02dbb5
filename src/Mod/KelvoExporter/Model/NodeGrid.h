#pragma once

#include <optional>
#include <span>
#include <vector>

#include "common/models/blocks/BlockFile.h"
#include "common/models/blocks/BlockGrid.h"
#include "common/models/kelvo/KelvoModel.h"
#include "host/blocks/BlockTypes.h"

namespace tovimar::kelvo {

using common::Argb;
using scene::Cell;

/// The length of a block in the worlds that Kelvo models are made for.
inline constexpr double kBlockSize = 533.3333 / 512;

/// One block of a model, or in a reduced level a group of them.
struct BMaxNode {
  Cell pos;
  /// 0 for a group.
  int templateId = 0;
  /// The number of the row that it was made from.
  std::size_t row = 0;
  Argb color = 0;
  /// The bone that it follows; for a bone block, itself.
  std::optional<int> boneIndex;
  /// It hides the faces next to it.
  bool solid = false;
  /// False for what only connects other blocks, such as a wire.
  bool hasCube = true;
  /// Its faces list their corners the other way round.
  bool counterclockwise = false;
  int texFaceNum = 0;

  bool IsBone() const { return templateId == host::block_id::kBone; }
};

/// Nodes by position, moved so that the least coordinate on each axis is 0.
class NodeGrid {
 public:
  NodeGrid() = default;
  /// Of two nodes in one cell the later holds.
  explicit NodeGrid(std::vector<BMaxNode> nodes);
  /// With the look that the host gives each type of block.
  static NodeGrid FromBlocks(std::span<const common::BlockRow> rows, bool counterclockwise);

  /// Ordered by y, then x, then z.
  std::span<BMaxNode> Nodes() { return nodes_; }
  std::span<const BMaxNode> Nodes() const { return nodes_; }
  const common::BlockFrame& GetModelFrame() const { return frame_; }

  /// Null for an empty cell.
  const BMaxNode* GetNode(Cell pos) const;
  BMaxNode* GetNode(Cell pos);
  /// The node's place in Nodes.
  std::size_t NumberOf(const BMaxNode& node) const {
    return static_cast<std::size_t>(&node - nodes_.data());
  }

 private:
  common::BlockFrame frame_;
  std::vector<BMaxNode> nodes_;
  common::CellIndex index_;
};

}  // namespace tovimar::kelvo

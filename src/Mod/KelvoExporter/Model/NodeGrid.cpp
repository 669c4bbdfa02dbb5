/*
 * Builds the sorted list of nodes and the index that finds them by cell. FromBlocks gives each row
 * its look from the host's block types, and the constructor shifts, sorts and indexes the result.
 * Node numbers are places in nodes_, so the index holds only while that order is kept.
 */
#include "Mod/KelvoExporter/Model/NodeGrid.h"

#include <algorithm>
#include <utility>

#include "engine/runtime/State.h"

namespace tovimar::kelvo {

NodeGrid::NodeGrid(std::vector<BMaxNode> nodes)
    : frame_(common::BlockFrame::Around(nodes)), index_(nodes.size()) {
  std::vector<std::pair<std::uint64_t, std::size_t>> order;
  order.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].pos = nodes[i].pos - frame_.origin;
    // A node whose cell has no key is left out, though the frame was measured with it.
    if (const auto key = common::CellIndex::GetNodeIndex(nodes[i].pos)) order.emplace_back(*key, i);
  }
  std::ranges::sort(order);

  nodes_.reserve(order.size());
  for (const auto& [key, i] : order) {
    // Pairs with the same key are sorted by input place, so the later node comes second, replaces
    // the earlier and takes over its number.
    if (!nodes_.empty() && nodes_.back().pos == nodes[i].pos) nodes_.pop_back();
    index_.Set(nodes[i].pos, nodes_.size());
    nodes_.push_back(nodes[i]);
  }
}

NodeGrid NodeGrid::FromBlocks(std::span<const common::BlockRow> rows, bool counterclockwise) {
  host::BlockTypes& types = Use<host::BlockTypes>();
  std::vector<BMaxNode> nodes;
  nodes.reserve(rows.size());
  for (const common::BlockRow& row : rows) {
    // The size is read before the node is added, so it equals the number of the current row.
    BMaxNode& node = nodes.emplace_back(
        BMaxNode{.pos = row.pos, .templateId = row.blockId.value_or(0), .row = nodes.size()});
    // Bone blocks keep the default look and winding.
    if (node.IsBone()) continue;
    node.counterclockwise = counterclockwise;
    if (const host::BlockType* type = types.Get(node.templateId)) {
      node.color =
          common::PackOpaque(0, 0, 0) | type->GetBlockColorByData(row.blockData.value_or(0));
      node.solid = node.hasCube = type->solid;
      node.texFaceNum = type->textureSides;
    }
  }
  return NodeGrid(std::move(nodes));
}

const BMaxNode* NodeGrid::GetNode(Cell pos) const {
  const auto number = index_.Find(pos);
  return number ? &nodes_[*number] : nullptr;
}

BMaxNode* NodeGrid::GetNode(Cell pos) {
  const auto number = index_.Find(pos);
  return number ? &nodes_[*number] : nullptr;
}

}  // namespace tovimar::kelvo

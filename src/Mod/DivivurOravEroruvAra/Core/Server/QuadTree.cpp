/*
 * Keeps rectangles in a tree of nested nodes and finds those wholly inside a query. AddObject
 * takes out any earlier entry, then Place walks down to the node that is to hold the object, and
 * Store records it twice: in that node, and in `objects_`, which leads RemoveObject straight back
 * to the node. Queries go through Collect, which skips the nodes that the query does not touch.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/QuadTree.h"

#include <algorithm>
#include <utility>

namespace tovimar::ruz {
namespace {

void Collect(const QuadTree::QuadTreeNode& node, const Area& query,
             std::vector<QuadTree::Key>& found) {
  // Touching is enough: if a node 0..10 is split at 5, a point at x = 5 lies in the left child,
  // and a query for 5..8 must still look there.
  if (!node.bounds.GetSubArea(query)) return;
  for (const auto& [object, area] : node.objects) {
    if (query.IsSubArea(area)) found.push_back(object);
  }
  for (const auto& child : node.childNodes) Collect(child, query, found);
}

}  // namespace

bool Area::IsSubArea(const Area& other) const {
  return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
}

std::optional<Area> Area::GetSubArea(const Area& other) const {
  const Area common{std::max(left, other.left), std::max(top, other.top),
                    std::min(right, other.right), std::min(bottom, other.bottom)};
  return common.Width() >= 0 && common.Height() >= 0 ? std::optional(common) : std::nullopt;
}

void QuadTree::QuadTreeNode::Split(bool isSplitWidth, bool isSplitHeight) {
  // The children are added once and the vector never grows again, since `objects_` keeps pointers
  // to the nodes inside it.
  if (IsSplit()) return;
  const auto [left, top, right, bottom] = bounds;
  const std::int64_t cx = left + bounds.Width() / 2;
  const std::int64_t cy = top + bounds.Height() / 2;
  if (isSplitWidth) {
    childNodes.push_back({{left, top, cx, cy}});
    childNodes.push_back({{cx, top, right, cy}});
  }
  if (isSplitHeight) {
    childNodes.push_back({{left, cy, cx, bottom}});
    childNodes.push_back({{cx, cy, right, bottom}});
  }
}

QuadTree::QuadTree(const Options& options) : options_(options), root_{options.bounds} {}

const QuadTree::QuadTreeNode* QuadTree::AddObject(const Key& object, const Area& area) {
  RemoveObject(object);
  return root_.bounds.IsSubArea(area) ? &Place(root_, object, area) : nullptr;
}

QuadTree::QuadTreeNode& QuadTree::Place(QuadTreeNode& node, const Key& object, const Area& area) {
  const std::int64_t childWidth = node.bounds.Width() / 2;
  const std::int64_t childHeight = node.bounds.Height() / 2;
  const bool isSplitWidth = childWidth > options_.minWidth;
  const bool isSplitHeight = childHeight > options_.minHeight;
  const bool fillsChild = childWidth <= area.Width() && childHeight <= area.Height();
  if (fillsChild || !(isSplitWidth || isSplitHeight)) return Store(node, object, area);

  if (!node.IsSplit()) {
    // With a threshold of 20, the 21st object to come here splits the node.
    if (node.objects.size() < options_.splitThreshold) return Store(node, object, area);
    node.Split(isSplitWidth, isSplitHeight);
    // The node's map is emptied first, because an object that fits no child goes back into it. The
    // node counts as split by now, so these calls do not split it again.
    for (const auto& [held, heldArea] : std::exchange(node.objects, {})) {
      Place(node, held, heldArea);
    }
  }
  for (QuadTreeNode& child : node.childNodes) {
    if (child.bounds.IsSubArea(area)) return Place(child, object, area);
  }
  return Store(node, object, area);
}

QuadTree::QuadTreeNode& QuadTree::Store(QuadTreeNode& node, const Key& object, const Area& area) {
  node.objects.emplace(object, area);
  objects_.insert_or_assign(object, Placement{&node, area});
  return node;
}

void QuadTree::RemoveObject(const Key& object) {
  if (const auto entry = objects_.extract(object)) entry.mapped().node->objects.erase(entry.key());
}

std::vector<QuadTree::Key> QuadTree::GetObjects(const Area& area) const {
  std::vector<Key> found;
  Collect(root_, area, found);
  return found;
}

}  // namespace tovimar::ruz

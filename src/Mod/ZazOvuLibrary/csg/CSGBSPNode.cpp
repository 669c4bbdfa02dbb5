#include "Mod/ZazOvuLibrary/csg/CSGBSPNode.h"

#include <limits>
#include <numeric>
#include <utility>

// Polygons go down the tree one at a time. That gives the same tree and the same fragments as
// sorting whole lists at each node; a stable sort afterwards gives the same order too.

namespace tovimar::cad {
namespace {

/// A stable sort in linear time, by the items' `ranks`, which lie below `limit`.
template <typename T>
CountedVector<T> SortedByRank(const CountedVector<T>& items,
                              const CountedVector<std::uint32_t>& ranks, std::size_t limit) {
  CountedVector<std::uint32_t> places(limit + 1);
  for (const std::uint32_t rank : ranks) ++places[rank + 1];
  std::partial_sum(places.begin(), places.end(), places.begin());
  CountedVector<T> sorted(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) sorted[places[ranks[i]]++] = items[i];
  return sorted;
}

}  // namespace

/// Follows a polygon for as long as it lies on one side of each plane and there is a child there.
CSGBSPNode::Stop CSGBSPNode::Descend(const CSGPolygon& polygon, Index start) const {
  for (Index index = start;;) {
    const Node& node = nodes_[index];
    const Side side = polygon.SideOf(node.plane);
    const Index child = side == kBack ? node.back : side == kFront ? node.front : kNone;
    if (child == kNone) return {index, side};
    index = child;
  }
}

/// Sends one of this tree's polygons down `tree`, splitting it on the way. Wherever a piece cannot
/// simply go on, `arrive(piece, node, side)` answers the node to go on at, or kNone.
template <typename Arrive>
void CSGBSPNode::SendDown(Index polygon, const CSGBSPNode& tree, Arrive arrive) {
  CountedVector<Placement> waiting;
  for (Placement piece{polygon, 0};;) {
    auto [node, side] = tree.Descend(polygons_[piece.polygon], piece.node);
    if (side == kSpanning) {
      const Index back = SplitPolygon(piece.polygon, tree.nodes_[node].plane);
      if (const Index next = arrive(back, node, kBack); next != kNone) {
        waiting.push_back({back, next});
      }
      side = kFront;
    }
    piece.node = arrive(piece.polygon, node, side);
    if (piece.node != kNone) continue;
    if (waiting.empty()) return;
    piece = waiting.back();
    waiting.pop_back();
  }
}

CSGBSPNode::Index CSGBSPNode::SplitPolygon(Index polygon, const Plane& plane) {
  CSGPolygon& whole = polygons_[polygon];
  if (ledger_) ledger_->Splitting(whole);
  if (inverted_) whole.Flip();
  auto [front, back] = whole.Split(plane);
  if (inverted_) {
    front.Flip();
    back.Flip();
  }
  whole = std::move(front);
  polygons_.push_back(std::move(back));
  return static_cast<Index>(polygons_.size() - 1);
}

Plane CSGBSPNode::PlaneOf(Index polygon) const {
  const Plane& stored = polygons_[polygon].GetPlane();
  return inverted_ ? stored.Inverted() : stored;
}

CSGBSPNode::Index CSGBSPNode::AddNode(Index founder) {
  const auto node = static_cast<Index>(nodes_.size());
  nodes_.push_back({PlaneOf(founder)});
  placements_.push_back({founder, node});
  return node;
}

CountedVector<CSGBSPNode::Index> CSGBSPNode::Ranks(Walk walk) const {
  // A child is younger than its parent, so sizes add up backwards and ranks pass on forwards.
  CountedVector<Index> sizes(nodes_.size());
  const auto sizeOf = [&](Index child) { return child == kNone ? 0 : sizes[child]; };
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    sizes[i] = 1 + sizeOf(nodes_[i].front) + sizeOf(nodes_[i].back);
  }

  // Until its turn comes, a node's entry is the first rank of its subtree.
  CountedVector<Index> ranks(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& node = nodes_[i];
    const bool backFirst = walk == Walk::BackNodeFront;
    if (node.back != kNone) ranks[node.back] = ranks[i] + (backFirst ? 0 : 1 + sizeOf(node.front));
    if (backFirst) ranks[i] += sizeOf(node.back);
    if (node.front != kNone) ranks[node.front] = ranks[i] + 1;
  }
  return ranks;
}

void CSGBSPNode::Build(Polygons polygons) {
  if (inverted_) {
    for (CSGPolygon& polygon : polygons) polygon.Flip();
  }
  const auto first = static_cast<Index>(polygons_.size());
  if (polygons_.empty()) {
    polygons_ = std::move(polygons);
  } else {
    std::move(polygons.begin(), polygons.end(), std::back_inserter(polygons_));
  }
  const auto end = static_cast<Index>(polygons_.size());
  placements_.reserve(end);

  const auto arrive = [this](Index piece, Index node, Side side) {
    if (side == kCoplanar) {
      placements_.push_back({piece, node});
      return kNone;
    }
    const auto child = side == kFront ? &Node::front : &Node::back;
    if (nodes_[node].*child != kNone) return nodes_[node].*child;
    const Index added = AddNode(piece);
    nodes_[node].*child = added;
    return kNone;
  };
  for (Index polygon = first; polygon < end; ++polygon) {
    if (!polygons_[polygon].HasPlane()) continue;
    if (IsEmpty()) {
      AddNode(polygon);
    } else {
      SendDown(polygon, *this, arrive);
    }
  }
}

void CSGBSPNode::ClipTo(const CSGBSPNode& other) {
  if (other.IsEmpty()) return;
  const CountedVector<Index> exitRanks = other.Ranks(Walk::BackNodeFront);
  CountedVector<Placement> survivors;
  CountedVector<Index> ranks;
  survivors.reserve(placements_.size());
  ranks.reserve(placements_.size());

  for (const Placement& placement : placements_) {
    SendDown(placement.polygon, other, [&](Index piece, Index at, Side side) {
      const Node& node = other.nodes_[at];
      const bool inFront = side == kCoplanar
                               ? glm::dot(node.plane.normal, PlaneOf(piece).normal) > 0
                               : side == kFront;
      // What lies behind a node without a back child is inside the solid.
      if (!inFront) return node.back;
      if (node.front == kNone) {
        survivors.push_back({piece, placement.node});
        ranks.push_back(exitRanks[at]);
      }
      return node.front;
    });
  }
  placements_ = SortedByRank(survivors, ranks, exitRanks.size());
}

void CSGBSPNode::Invert() {
  for (Node& node : nodes_) node = {node.plane.Inverted(), node.back, node.front};
  inverted_ = !inverted_;
}

Polygons CSGBSPNode::AllPolygons() && {
  const CountedVector<Index> nodeRanks = Ranks(Walk::NodeFrontBack);
  CountedVector<Index> ranks;
  ranks.reserve(placements_.size());
  for (const Placement& placement : placements_) ranks.push_back(nodeRanks[placement.node]);

  // Gathered into a new list: the loads of a gather do not wait for one another, where following
  // the cycles of the permutation in place would wait for each polygon in turn.
  Polygons all;
  all.reserve(placements_.size());
  for (const Placement& placement : SortedByRank(placements_, ranks, nodes_.size())) {
    all.push_back(std::move(polygons_[placement.polygon]));
  }
  polygons_ = {};
  if (inverted_) {
    for (CSGPolygon& polygon : all) polygon.Flip();
  }
  return all;
}

bool CSGBSPNode::Covers(const math::Box& region) const {
  if (IsEmpty()) return false;
  CountedVector<bool> witnessed(nodes_.size());
  for (const Placement& placement : placements_) {
    const CSGPolygon& polygon = polygons_[placement.polygon];
    if (!witnessed[placement.node] &&
        glm::dot(PlaneOf(placement.polygon).normal, nodes_[placement.node].plane.normal) > 0 &&
        polygon.Meets(region)) {
      witnessed[placement.node] = true;
    }
  }
  const Vec3 center = region.Center();
  const Vec3 halfSize = region.Size() / 2.0;
  CountedVector<Index> waiting{0};
  while (!waiting.empty()) {
    const Index index = waiting.back();
    waiting.pop_back();
    const Node& node = nodes_[index];
    const double distance = node.plane.SignedDistance(center);
    const double reach = glm::dot(glm::abs(node.plane.normal), halfSize) + kEpsilon;
    for (const auto& [reached, child] : {std::pair(distance + reach >= 0, node.front),
                                         std::pair(distance - reach <= 0, node.back)}) {
      if (!reached) continue;
      if (child != kNone) {
        waiting.push_back(child);
      } else if (!witnessed[index]) {
        return false;
      }
    }
  }
  return true;
}

std::size_t CSGBSPNode::GetVertexCnt() const {
  std::size_t count = 0;
  for (const Placement& placement : placements_) {
    if (placement.node == 0) count += polygons_[placement.polygon].GetVertexCnt();
  }
  return count;
}

}  // namespace tovimar::cad

#include "Mod/ZazOvuLibrary/csg/CSGBSPNode.h"

#include <algorithm>

#include "Mod/ZazOvuLibrary/csg/PolygonSplit.h"

// Polygons go down the tree one at a time. That gives the same tree and the same fragments as
// sorting whole lists at each node, without making the lists.

namespace tovimar::cad {
namespace {

/// Reaches so far around a polygon that a plane which misses it leaves every vertex on one side.
struct Ball {
  Vec3 center{};
  double radius = 0;

  explicit Ball(const CSGPolygon& polygon) {
    Vec3 low = polygon.vertices.front().pos;
    Vec3 high = low;
    for (const CSGVertex& vertex : polygon.vertices) {
      low = glm::min(low, vertex.pos);
      high = glm::max(high, vertex.pos);
    }
    center = (low + high) * 0.5;
    radius = glm::distance(center, high) + 2 * kEpsilon;
  }
};

}  // namespace

/// A polygon or fragment on its way down, and the node that it comes to next.
struct CSGBSPNode::Piece {
  CSGPolygon polygon;
  Index node;
};

struct CSGBSPNode::Stop {
  Index node;
  Side side;
};

/// Follows a polygon for as long as it lies on one side of each plane and there is a child there.
CSGBSPNode::Stop CSGBSPNode::Descend(const CSGPolygon& polygon, Index start) const {
  const Ball ball(polygon);
  for (Index index = start;;) {
    const Node& node = nodes_[index];
    const double distance = node.plane.SignedDistance(ball.center);
    const Side side = distance < -ball.radius  ? kBack
                      : distance > ball.radius ? kFront
                                               : SideOf(polygon, node.plane);
    const Index child = side == kBack ? node.back : side == kFront ? node.front : kNone;
    if (child == kNone) return {index, side};
    index = child;
  }
}

CSGBSPNode::Index CSGBSPNode::AddNode(CSGPolygon founder) {
  nodes_.push_back({founder.plane});
  polygons_.emplace_back().push_back(std::move(founder));
  return static_cast<Index>(nodes_.size() - 1);
}

void CSGBSPNode::Build(Polygons polygons) {
  std::vector<Piece> pending;
  const auto passOn = [&](CSGPolygon&& polygon, Index parent, Index Node::*child) {
    if (const Index next = nodes_[parent].*child; next != kNone) {
      pending.push_back({std::move(polygon), next});
    } else {
      const Index added = AddNode(std::move(polygon));
      nodes_[parent].*child = added;
    }
  };
  const auto place = [&](CSGPolygon&& polygon, Index start) {
    const auto [node, side] = Descend(polygon, start);
    if (side == kCoplanar) {
      polygons_[node].push_back(std::move(polygon));
    } else if (side == kSpanning) {
      auto [front, back] = SplitPolygon(polygon, nodes_[node].plane);
      passOn(std::move(front), node, &Node::front);
      passOn(std::move(back), node, &Node::back);
    } else {
      passOn(std::move(polygon), node, side == kFront ? &Node::front : &Node::back);
    }
  };

  for (CSGPolygon& polygon : polygons) {
    if (!polygon.HasPlane()) continue;
    if (IsEmpty()) {
      AddNode(std::move(polygon));
      continue;
    }
    place(std::move(polygon), 0);
    while (!pending.empty()) {
      Piece piece = std::move(pending.back());
      pending.pop_back();
      place(std::move(piece.polygon), piece.node);
    }
  }
}

/// Clips lists of polygons by one tree, which must not be empty.
class CSGBSPNode::Clipper {
 public:
  explicit Clipper(const CSGBSPNode& tree) : tree_(tree), ranks_(tree.nodes_.size()) {
    const std::vector<Node>& nodes = tree.nodes_;
    // A child is younger than its parent, so sizes add up backwards and ranks pass on forwards.
    std::vector<Index> sizes(nodes.size());
    const auto sizeOf = [&](Index child) { return child == kNone ? 0 : sizes[child]; };
    for (std::size_t i = nodes.size(); i-- > 0;) {
      sizes[i] = 1 + sizeOf(nodes[i].front) + sizeOf(nodes[i].back);
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].back != kNone) ranks_[nodes[i].back] = ranks_[i];
      ranks_[i] += sizeOf(nodes[i].back);
      if (nodes[i].front != kNone) ranks_[nodes[i].front] = ranks_[i] + 1;
    }
  }

  void Clip(Polygons& polygons) {
    for (CSGPolygon& polygon : polygons) {
      Follow(std::move(polygon), 0);
      while (!pending_.empty()) {
        Piece piece = std::move(pending_.back());
        pending_.pop_back();
        Follow(std::move(piece.polygon), piece.node);
      }
    }

    std::sort(order_.begin(), order_.end());
    polygons.clear();
    polygons.reserve(order_.size());
    for (const auto& [rank, position] : order_) polygons.push_back(std::move(survivors_[position]));
    survivors_.clear();
    order_.clear();
  }

 private:
  void Follow(CSGPolygon&& polygon, Index start) {
    const auto [index, side] = tree_.Descend(polygon, start);
    const Plane& plane = tree_.nodes_[index].plane;
    if (side == kSpanning) {
      auto [front, back] = SplitPolygon(polygon, plane);
      PassFront(std::move(front), index);
      PassBack(std::move(back), index);
    } else if (side == kCoplanar ? glm::dot(plane.normal, polygon.plane.normal) > 0
                                 : side == kFront) {
      PassFront(std::move(polygon), index);
    } else {
      PassBack(std::move(polygon), index);
    }
  }

  void PassFront(CSGPolygon&& polygon, Index parent) {
    if (const Index child = tree_.nodes_[parent].front; child != kNone) {
      pending_.push_back({std::move(polygon), child});
    } else {
      order_.emplace_back(ranks_[parent], static_cast<Index>(survivors_.size()));
      survivors_.push_back(std::move(polygon));
    }
  }

  /// What lies behind a node without a back child is inside the solid.
  void PassBack(CSGPolygon&& polygon, Index parent) {
    const Index child = tree_.nodes_[parent].back;
    if (child != kNone) pending_.push_back({std::move(polygon), child});
  }

  const CSGBSPNode& tree_;
  /// Each node's place in a walk that takes the back subtree, the node, then the front subtree.
  std::vector<Index> ranks_;
  std::vector<Piece> pending_;
  Polygons survivors_;
  /// For each survivor, the rank of the node where it left the tree, and its position.
  std::vector<std::pair<Index, Index>> order_;
};

Polygons CSGBSPNode::ClipPolygons(Polygons polygons) const {
  if (!IsEmpty()) Clipper(*this).Clip(polygons);
  return polygons;
}

void CSGBSPNode::ClipTo(const CSGBSPNode& other) {
  if (other.IsEmpty()) return;
  Clipper clipper(other);
  for (Polygons& own : polygons_) clipper.Clip(own);
}

void CSGBSPNode::Invert() {
  for (Node& node : nodes_) node = {node.plane.Inverted(), node.back, node.front};
  for (Polygons& own : polygons_) {
    for (CSGPolygon& polygon : own) polygon.Flip();
  }
}

Polygons CSGBSPNode::AllPolygons() && {
  std::size_t count = 0;
  for (const Polygons& own : polygons_) count += own.size();
  Polygons all;
  all.reserve(count);

  std::vector<Index> pending;
  if (!IsEmpty()) pending.push_back(0);
  while (!pending.empty()) {
    const Index index = pending.back();
    pending.pop_back();
    std::ranges::move(polygons_[index], std::back_inserter(all));
    for (const Index child : {nodes_[index].back, nodes_[index].front}) {
      if (child != kNone) pending.push_back(child);
    }
  }
  *this = {};
  return all;
}

std::size_t CSGBSPNode::GetVertexCnt() const {
  return IsEmpty() ? 0 : CountVertices(polygons_.front());
}

}  // namespace tovimar::cad

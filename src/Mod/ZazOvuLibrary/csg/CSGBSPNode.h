#pragma once

#include <cstdint>
#include <vector>

#include "Mod/ZazOvuLibrary/csg/CSGPolygon.h"

namespace tovimar::cad {

/// The root of a binary space partitioning tree, and the owner of all its nodes. Each node takes
/// the plane of the first polygon that reaches it and holds the polygons that lie in that plane.
///
/// The tree of a convex solid is a chain as long as the solid has faces, so the nodes lie in one
/// array and nothing here recurses.
class CSGBSPNode {
 public:
  CSGBSPNode() = default;
  explicit CSGBSPNode(Polygons polygons) { Build(std::move(polygons)); }

  /// Inserts polygons, splitting them where they span a plane. Those without area are dropped.
  void Build(Polygons polygons);
  /// What of `polygons` lies outside this tree's solid; at every node, back survivors come first.
  Polygons ClipPolygons(Polygons polygons) const;
  /// Removes from this tree's polygons what lies inside the solid of `other`.
  void ClipTo(const CSGBSPNode& other);
  /// Swaps solid and empty space.
  void Invert();
  /// Gives the polygons up: each node's own, then its front subtree's, then its back subtree's.
  Polygons AllPolygons() &&;

  bool IsEmpty() const { return nodes_.empty(); }
  /// Of the polygons that the root itself holds.
  std::size_t GetVertexCnt() const;

 private:
  using Index = std::uint32_t;
  /// The root is nobody's child.
  static constexpr Index kNone = 0;

  struct Node {
    Plane plane;
    Index front = kNone;
    Index back = kNone;
  };
  struct Piece;
  struct Stop;
  class Clipper;

  Stop Descend(const CSGPolygon& polygon, Index start) const;
  Index AddNode(CSGPolygon founder);

  // Apart from the polygons, so that a descent reads as little memory as it can.
  std::vector<Node> nodes_;
  std::vector<Polygons> polygons_;
};

}  // namespace tovimar::cad

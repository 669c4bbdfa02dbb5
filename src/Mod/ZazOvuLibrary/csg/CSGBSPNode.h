#pragma once

#include <cstdint>
#include <vector>

#include "Mod/ZazOvuLibrary/csg/CSGPolygon.h"
#include "Mod/ZazOvuLibrary/csg/Fragments.h"

namespace tovimar::cad {

/// The root of a binary space partitioning tree, and the owner of all its nodes. Each node takes
/// the plane of the first polygon that reaches it and holds the polygons that lie in that plane.
///
/// The tree of a convex solid is a chain as long as the solid has faces, so the nodes lie in one
/// array and nothing here recurses. The polygons stay where they are, too: the work is done on
/// their indices.
class CSGBSPNode {
 public:
  explicit CSGBSPNode(Polygons polygons = {}, FragmentLedger* ledger = nullptr) : ledger_(ledger) {
    Build(std::move(polygons));
  }

  /// Inserts polygons, splitting them where they span a plane. Those without area are dropped.
  void Build(Polygons polygons);
  /// Removes from this tree's polygons what lies inside the solid of `other`. Of one node's
  /// polygons, those that survive behind a plane of `other` come before those in front of it.
  void ClipTo(const CSGBSPNode& other);
  /// Swaps solid and empty space.
  void Invert();
  /// Gives the polygons up: each node's own, then its front subtree's, then its back subtree's.
  Polygons AllPolygons() &&;

  bool IsEmpty() const { return nodes_.empty(); }
  /// Whether this tree tells inside from outside everywhere in `region` by polygons that lie in
  /// it, so that polygons elsewhere could be left out of it. At each place where a polygon in the
  /// region could end, the node before holds one, facing its way, that meets the region.
  bool Covers(const math::Box& region) const;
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
  /// A polygon, and the node that holds it or that it comes to next.
  struct Placement {
    Index polygon;
    Index node;
  };
  struct Stop {
    Index node;
    Side side;
  };
  enum class Walk { NodeFrontBack, BackNodeFront };

  Stop Descend(const CSGPolygon& polygon, Index start) const;
  template <typename Arrive>
  void SendDown(Index polygon, const CSGBSPNode& tree, Arrive arrive);
  /// Leaves the front in the polygon's place, and gives the index of the back.
  Index SplitPolygon(Index polygon, const Plane& plane);
  Plane PlaneOf(Index polygon) const;
  Index AddNode(Index founder);
  /// Each node's place in a walk of the tree.
  CountedVector<Index> Ranks(Walk walk) const;

  CountedVector<Node> nodes_;
  /// With those that were clipped away. While `inverted_`, each is stored flipped.
  Polygons polygons_;
  /// The placements of one node are in the order of its polygons.
  CountedVector<Placement> placements_;
  bool inverted_ = false;
  FragmentLedger* ledger_ = nullptr;
};

}  // namespace tovimar::cad

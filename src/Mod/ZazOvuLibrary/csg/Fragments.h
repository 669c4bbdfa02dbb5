#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Mod/ZazOvuLibrary/csg/CSGPolygon.h"

namespace tovimar::cad {

/// What a boolean cut its polygons into. Each polygon that goes in gets a slot, which its fragments
/// share; where all of a slot's fragments come out, the polygon can take their place again.
class FragmentLedger {
 public:
  /// Numbers the polygons from the next free slot on.
  void Enter(Polygons& polygons);
  /// Before `whole` is cut in two.
  void Splitting(const CSGPolygon& whole);

  /// The same polygons, where the fragments of a polygon that all came out are that polygon again,
  /// in the place of the first of them.
  Polygons Rejoined(Polygons polygons);

 private:
  std::vector<std::uint32_t> pieces_;
  std::vector<std::optional<CSGPolygon>> originals_;
};

/// Joins neighbours that come from one polygon and that together form a convex polygon. What is
/// joined takes the place of the first of them; the others keep their order.
void MergeNeighbours(Polygons& polygons);

}  // namespace tovimar::cad

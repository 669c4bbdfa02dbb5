#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Mod/ZazOvuLibrary/cag/CAGSide.h"
#include "Mod/ZazOvuLibrary/csg/CSG.h"

namespace tovimar::cad {

/// A region of the plane, given by its sides in any order. Outer outlines run counter-clockwise,
/// those of holes clockwise. Offset.h grows and shrinks areas; Extrusion.h makes solids of them.
class CAG {
 public:
  struct Bounds {
    Vec2 min{};
    Vec2 max{};
  };

  CAG() = default;
  static CAG FromSides(std::vector<CAGSide> sides);
  /// A polygon whose points run either way; one without area or that crosses itself is refused.
  static std::optional<CAG> FromPoints(const std::vector<Vec2>& points);
  /// The first side runs from the last point to the first.
  static CAG FromPointsNoCheck(const std::vector<Vec2>& points);
  /// Reads back what ToCSGWall(-1, 1) made, leaving out polygons that are no such walls.
  static CAG FromFakeCSG(const CSG& walls);

  /// Touching at an end does not count, but folding back onto the other segment does.
  static bool LinesIntersect(const Vec2& p0start, const Vec2& p0end, const Vec2& p1start,
                             const Vec2& p1end);

  const std::vector<CAGSide>& Sides() const { return sides_; }
  std::size_t GetSideCount() const { return sides_.size(); }

  // Each operand in turn is combined with the result so far, by the 3D boolean of their walls.
  CAG Union(std::span<const CAG> others) const;
  CAG Subtract(std::span<const CAG> others) const;
  CAG Intersect(std::span<const CAG> others) const;
  CAG Union(const CAG& other) const { return Union({&other, 1}); }
  CAG Subtract(const CAG& other) const { return Subtract({&other, 1}); }
  CAG Intersect(const CAG& other) const { return Intersect({&other, 1}); }

  /// Follows only what the matrix does within the ground plane; a mirrored area stays positive.
  [[nodiscard]] CAG Transform(const Matrix4& matrix) const;
  [[nodiscard]] CAG Flipped() const;

  /// Positive when the sides run counter-clockwise.
  double Area() const;
  Bounds GetBounds() const;
  /// With `debug`, the first two sides that cross are logged.
  bool IsSelfIntersecting(bool debug = false) const;
  /// Whether the outlines are closed, do not cross and enclose something; logs what is wrong.
  bool Check() const;

  /// The walls of all sides, without top or bottom.
  CSG ToCSGWall(double y0, double y1) const;

 private:
  CAG Fold(std::span<const CAG> others, CSG (*combine)(CSG, CSG)) const;

  std::vector<CAGSide> sides_;
};

/// The ends of sides that lie at one point.
struct Joint {
  /// The point in writing, to 14 significant digits; ends with the same tag are joined.
  std::string tag;
  Vec2 point;
  /// The other end of each of those sides.
  std::vector<Vec2> neighbours;
};

/// In the order in which the sides first reach them.
std::vector<Joint> FindJoints(const std::vector<CAGSide>& sides);

}  // namespace tovimar::cad

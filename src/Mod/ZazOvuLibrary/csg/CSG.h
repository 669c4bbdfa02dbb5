#pragma once

#include <filesystem>

#include "Mod/ZazOvuLibrary/csg/CSGPolygon.h"
#include "common/models/Mesh.h"
#include "engine/core/Result.h"

namespace tovimar::cad {

/// A solid: convex polygons that together bound a volume, with no topology between them.
class CSG {
 public:
  CSG() = default;
  static CSG FromPolygons(Polygons polygons);

  const Polygons& GetPolygons() const& { return polygons_; }
  Polygons GetPolygons() && { return std::move(polygons_); }
  std::size_t GetPolygonCount() const { return polygons_.size(); }
  std::size_t GetVertexCnt() const;

  void Transform(const Matrix4& matrix);
  void SetColor(const Rgb& color);

  /// All in one colour, with the vertices' own normals where they have them.
  common::Mesh ToMesh(const Rgb& color = kWhite) const;
  /// With each polygon's plane normal, and its colour where it has one.
  common::Mesh ToFlatMesh(const Rgb& defaultColor) const;
  /// As text with Z up; the folders of the path are created. A solid without a face is refused.
  Result<> SaveAsSTL(const std::filesystem::path& file) const;

 private:
  Polygons polygons_;
};

// The operands are worked on in place, so move them in where they are not needed again.
// Polygons keep their colours, also where they are cut.
CSG Union(CSG a, CSG b);
CSG Subtract(CSG a, CSG b);
CSG Intersect(CSG a, CSG b);
/// With solid and empty space swapped.
CSG Inverse(CSG solid);

/// The x and y for which a x + b y = u and c x + d y = v; not finite when there are no such.
Vec2 Solve2Linear(double a, double b, double c, double d, double u, double v);

}  // namespace tovimar::cad

/*
 * Places shapes by a matrix, meshes them and measures them. An OccShape holds geometry and a
 * matrix apart; Placed joins them through Transformed, and the box, the volume and the BREP text
 * are taken from that result. Matrices are 4x4 with the translation in entries 12 to 14, the
 * transpose of the library's convention.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gp_GTrsf.hxx>

#include "plugins/zemoce/Occ.h"

namespace tovimar::zemoce {
namespace {

// Bounds both the drift of a matrix entry from the identity and the shortest axis that still
// counts as a scale.
constexpr double kTolerance = 1e-9;

bool IsIdentity(const Matrix& m) {
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (std::abs(m[i] - kIdentity[i]) > kTolerance) return false;
  }
  return true;
}

/// The upper 3x3 as columns of the library's column-vector convention.
double Linear(const Matrix& m, int row, int column) { return m[column * 4 + row]; }

/// The uniform scale of a similarity, or nothing.
std::optional<double> SimilarityScale(const Matrix& m) {
  double lengths[3];
  for (int c = 0; c < 3; ++c) {
    lengths[c] =
        std::sqrt(m[c * 4] * m[c * 4] + m[c * 4 + 1] * m[c * 4 + 1] + m[c * 4 + 2] * m[c * 4 + 2]);
  }
  const double scale = lengths[0];
  // A collapsed axis has no usable scale, and the relative limits below would shrink to nothing.
  if (scale < kTolerance) return std::nullopt;
  for (double length : lengths) {
    if (std::abs(length - scale) > 1e-7 * scale) return std::nullopt;
  }
  // Equal lengths do not rule out a shear: (1,0,0), (0.6,0.8,0) and (0,0,1) all have length 1, but
  // the first two have the dot product 0.6. A mirror passes both tests, so callers must look for
  // it themselves.
  for (int a = 0; a < 3; ++a) {
    for (int b = a + 1; b < 3; ++b) {
      const double dot =
          m[a * 4] * m[b * 4] + m[a * 4 + 1] * m[b * 4 + 1] + m[a * 4 + 2] * m[b * 4 + 2];
      if (std::abs(dot) > 1e-7 * scale * scale) return std::nullopt;
    }
  }
  return scale;
}

}  // namespace

// Points are row vectors here, so the product applies a first and then b. Moving by 1 along x and
// then doubling gives a translation of 2.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix product{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[r * 4 + k] * b[k * 4 + c];
      product[r * 4 + c] = sum;
    }
  }
  return product;
}

TopoDS_Shape Transformed(const TopoDS_Shape& shape, const Matrix& m) {
  if (shape.IsNull() || IsIdentity(m)) return shape;
  if (const auto scale = SimilarityScale(m)) {
    gp_Trsf trsf;
    trsf.SetValues(Linear(m, 0, 0), Linear(m, 0, 1), Linear(m, 0, 2), m[12], Linear(m, 1, 0),
                   Linear(m, 1, 1), Linear(m, 1, 2), m[13], Linear(m, 2, 0), Linear(m, 2, 1),
                   Linear(m, 2, 2), m[14]);
    // A location may only move and turn; a scale or a mirror goes into the geometry.
    const bool rigid = std::abs(*scale - 1) < 1e-12 && !trsf.IsNegative();
    // Moved shares the geometry and changes only the location, so nothing is rebuilt.
    if (rigid) return shape.Moved(TopLoc_Location(trsf));
    return BRepBuilderAPI_Transform(shape, trsf, true).Shape();
  }
  // Unequal scales and shears do not fit a gp_Trsf. The general transform rebuilds the surfaces as
  // splines, so it is the last resort.
  gp_GTrsf general;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) general.SetValue(r + 1, c + 1, Linear(m, r, c));
  }
  general.SetTranslationPart(gp_XYZ(m[12], m[13], m[14]));
  return BRepBuilderAPI_GTransform(shape, general, true).Shape();
}

bool Mesh(const TopoDS_Shape& shape, Deflection deflection, const Message_ProgressRange& progress) {
  // A curved face is meshed in one piece, between two looks at the progress, so its triangles are
  // kept to what memory holds: never finer than a part in kFinest of the shape's size.
  constexpr double kFinest = 1e5;
  // The box comes from the geometry, not from triangles of an earlier meshing, so repeated calls
  // see the same size.
  Bnd_Box box;
  BRepBndLib::Add(shape, box, false);
  const double size = box.IsVoid() ? 0 : std::sqrt(box.SquareExtent());
  IMeshTools_Parameters parameters;
  // A shape 200 across gets no finer than 0.002, even when 0.001 is asked for.
  parameters.Deflection = std::max(deflection.linear, size / kFinest);
  parameters.Angle = deflection.angular * std::numbers::pi / 180;
  parameters.InParallel = true;
  // The constructor does the meshing and stores the triangles in the shape itself, so the local
  // object can go.
  const BRepMesh_IncrementalMesh mesh(shape, parameters, progress);
  return !progress.UserBreak();
}

TopoDS_Shape Geometry(const Shape& shape) {
  // A shape of another implementation gives a null shape, as an empty one does, so callers test
  // IsNull.
  const auto* own = dynamic_cast<const OccShape*>(&shape);
  return own ? own->Placed() : TopoDS_Shape();
}

ShapePtr Wrap(TopoDS_Shape shape) { return std::make_shared<OccShape>(std::move(shape)); }

ShapePtr OccShape::Clone() const { return std::make_shared<OccShape>(shape_, matrix_); }

TopoDS_Shape OccShape::Placed() const { return Transformed(shape_, matrix_); }

std::array<double, 6> OccShape::BoundingBox() const {
  if (IsNull()) return {};
  Bnd_Box box;
  // Slower than Add but tight: it uses neither triangles nor tolerances, which would widen the
  // box.
  BRepBndLib::AddOptimal(Placed(), box, false, false);
  // Get throws on a void box, so that case returns six zeros first.
  if (box.IsVoid()) return {};
  std::array<double, 6> corners{};
  box.Get(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5]);
  return corners;
}

int OccShape::EdgeCount() const {
  if (IsNull()) return 0;
  TopTools_IndexedMapOfShape edges;
  // The map keeps an edge shared by two faces once, so a box has 12 edges, not 24. The matrix
  // cannot change the count and is left out.
  TopExp::MapShapes(shape_, TopAbs_EDGE, edges);
  return edges.Extent();
}

std::string OccShape::ToBrep() const {
  if (IsNull()) return {};
  std::ostringstream text;
  BRepTools::Write(Placed(), text);
  return text.str();
}

double OccShape::Volume() const {
  if (IsNull()) return 0;
  GProp_GProps properties;
  BRepGProp::VolumeProperties(Placed(), properties);
  return properties.Mass();
}

}  // namespace tovimar::zemoce

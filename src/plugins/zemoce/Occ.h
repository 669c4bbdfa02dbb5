#pragma once

// Inside the kernel plug-in only: its shapes as the modelling library holds them.

#include <Message_ProgressRange.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include "common/cad/Kernel.h"

namespace tovimar::zemoce {

/// A library shape and the matrix that applies to it first.
class OccShape final : public Shape {
 public:
  OccShape() = default;
  explicit OccShape(TopoDS_Shape shape, const Matrix& matrix = kIdentity)
      : shape_(std::move(shape)), matrix_(matrix) {}

  bool IsNull() const override { return shape_.IsNull(); }
  ShapePtr Clone() const override;
  Matrix GetMatrix() const override { return matrix_; }
  void SetMatrix(const Matrix& matrix) override { matrix_ = matrix; }
  std::array<double, 6> BoundingBox() const override;
  int EdgeCount() const override;
  std::string ToBrep() const override;
  double Volume() const override;

  /// The geometry with the matrix applied.
  TopoDS_Shape Placed() const;
  const TopoDS_Shape& Raw() const { return shape_; }

 private:
  TopoDS_Shape shape_;
  Matrix matrix_ = kIdentity;
};

/// `shape` moved by `matrix`: a rigid move keeps the geometry, a scale copies it, and a matrix that
/// is not a similarity goes through the general transform.
TopoDS_Shape Transformed(const TopoDS_Shape& shape, const Matrix& matrix);
Matrix Multiply(const Matrix& a, const Matrix& b);

/// Meshes the shape in place, to the deflection's tolerances (its angle in degrees); false when
/// the progress was stopped.
bool Mesh(const TopoDS_Shape& shape, Deflection deflection,
          const Message_ProgressRange& progress = Message_ProgressRange());

/// The placed geometry of any shape of this kernel; null for another kernel's.
TopoDS_Shape Geometry(const Shape& shape);
ShapePtr Wrap(TopoDS_Shape shape);

}  // namespace tovimar::zemoce

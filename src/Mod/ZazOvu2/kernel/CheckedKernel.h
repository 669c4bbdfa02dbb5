#pragma once

#include <memory>

#include "common/cad/Kernel.h"

namespace tovimar::zazovu2 {

using zemoce::ShapePtr;

/// The largest length of a model, in model units: every size, radius, position and move that a
/// program gives the kernel, and every number of a shape's matrix.
inline constexpr double kLongest = 1e6;
/// The most sides of a prism or polygon, points of an outline or poles of a curve.
inline constexpr int kMostParts = 10000;

/// A number that moves, turns or scales a node, whose matrix the kernel later applies: refused, as
/// the kernel's own lengths are, unless it is finite and at most kLongest either way.
void CheckLength(std::string_view call, std::string_view name, double value);
/// A count of parts that a program asks for: refused when it is above kMostParts.
void CheckCount(std::string_view call, std::string_view name, double value);
/// A program's whole number, such as a count of sides: refused, as the kernel's arguments are, when
/// it is not finite or lies beyond what an int holds; else its whole part.
int WholeArgument(std::string_view call, std::string_view name, double value);
/// A number that only picks something, such as an edge: 0, which picks nothing, when it is not
/// finite, and else its whole part within what an int holds.
int Pick(double value);

/// The numbers that reach the kernel are checked here, in one place: each must be finite and
/// within its range, or the call is refused with a script error that names the function and the
/// argument (and, raised inside a program, the program's line). Once the kernel's work has spent
/// the build's budget, the call that met it fails in the same way, saying which budget it was.
class CheckedKernel final : public zemoce::Kernel {
 public:
  explicit CheckedKernel(std::shared_ptr<zemoce::Kernel> kernel) : kernel_(std::move(kernel)) {}

  /// The message of a spent budget.
  static const char* Reason(zemoce::Overrun overrun);

  void SetLog(std::function<void(std::string_view)> log) override;
  void SetBudget(const zemoce::Budget& budget) override { kernel_->SetBudget(budget); }
  zemoce::Overrun Exceeded() const override { return kernel_->Exceeded(); }

  ShapePtr Null() const override { return kernel_->Null(); }
  ShapePtr Box(double x, double y, double z) override;
  ShapePtr Cylinder(double radius, double height, double angle) override;
  ShapePtr Sphere(double radius, double angle1, double angle2, double angle3) override;
  ShapePtr Cone(double topRadius, double bottomRadius, double height, double angle) override;
  ShapePtr Torus(double radius1, double radius2, double angle1, double angle2,
                 double angle3) override;
  ShapePtr Prism(int sides, double radius, double height) override;
  ShapePtr Wedge(const std::array<double, 10>& values) override;
  ShapePtr Ellipsoid(double ry, double rx, double rz, double angle1, double angle2,
                     double angle3) override;
  ShapePtr Line(zemoce::Point3 from, zemoce::Point3 to) override;
  ShapePtr Plane(double length, double width) override;
  ShapePtr Circle(double radius, double angle0, double angle1) override;
  ShapePtr Ellipse(double radius1, double radius2, double angle0, double angle1) override;
  ShapePtr RegularPolygon(int sides, double radius) override;
  ShapePtr Polygon(std::span<const zemoce::Point3> points) override;
  ShapePtr Text(std::string_view text, const std::string& fontPath, double size,
                double height) override;
  ShapePtr CurveShape(const zemoce::Curve& curve) override;
  ShapePtr Sketch(std::span<const ShapePtr> curves) override;

  ShapePtr Boolean(Op op, const zemoce::Shape& a, const zemoce::Shape& b) override;
  ShapePtr Fillet(const zemoce::Shape& shape, double radius,
                  const zemoce::EdgeChoice& choice) override;
  ShapePtr Chamfer(const zemoce::Shape& shape, double distance,
                   const zemoce::EdgeChoice& choice) override;
  ShapePtr FilletEdges(const zemoce::Shape& shape, std::span<const int> edges,
                       std::span<const double> values) override;
  ShapePtr ChamferEdges(const zemoce::Shape& shape, std::span<const int> edges,
                        std::span<const double> values) override;
  ShapePtr Extrude(const zemoce::Shape& shape, double height) override;
  ShapePtr ExtrudeShape(const zemoce::Shape& shape, double length, bool autoCheckDirection,
                        zemoce::Point3 direction, bool solid) override;
  ShapePtr Revolve(const zemoce::Shape& shape, zemoce::Point3 axis, double angle) override;
  ShapePtr Mirror(const zemoce::Shape& shape, zemoce::Point3 point, zemoce::Point3 normal) override;

  ShapePtr ImportBrep(std::string_view text) override;
  ShapePtr ImportStlBuffer(std::string_view bytes, bool swapYZ) override;
  ShapePtr ReadStep(const std::string& path) override;
  ShapePtr ReadIges(const std::string& path) override;
  std::string TopoExplorerFindAllToposToString(const zemoce::Shape& shape,
                                               std::span<const std::string> kinds,
                                               zemoce::Deflection deflection) override;
  ShapePtr TopoOperationOnRun(std::string_view action, const zemoce::Shape& shape,
                              std::string_view input) override;
  zemoce::Triangulation Triangulate(const zemoce::Shape& shape, const zemoce::Matrix& world,
                                    zemoce::Deflection deflection) override;
  bool WriteGltf(std::span<const zemoce::Placed> shapes, const std::string& path, bool binary,
                 zemoce::Deflection deflection) override;
  bool WriteStep(std::span<const zemoce::Placed> shapes, const std::string& path) override;
  bool WriteIges(std::span<const zemoce::Placed> shapes, const std::string& path) override;

 private:
  /// What the kernel gave, unless its work spent the budget: then a script error.
  template <typename R>
  R Spent(R result) const;

  std::shared_ptr<zemoce::Kernel> kernel_;
};

}  // namespace tovimar::zazovu2

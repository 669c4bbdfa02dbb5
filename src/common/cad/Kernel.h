#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the boundary-representation kernel plug-in offers. The plug-in implements these classes
// behind its entry points, so that only it links the modelling library; everything here is plain
// data. Sizes are model units, angles of primitives degrees, and Y is up.

namespace tovimar::zemoce {

/// 16 numbers row by row. Points are row vectors, so in A·B the transform A applies first, and the
/// translation is the 13th to 15th number.
using Matrix = std::array<double, 16>;
inline constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Point3 {
  double x = 0, y = 0, z = 0;
};
using Rgba = std::array<double, 4>;

/// Geometry with a matrix of its own, which applies before anything else.
class Shape {
 public:
  virtual ~Shape() = default;
  virtual bool IsNull() const = 0;
  virtual std::shared_ptr<Shape> Clone() const = 0;
  virtual Matrix GetMatrix() const = 0;
  virtual void SetMatrix(const Matrix& matrix) = 0;
  /// Min x, y, z, then max x, y, z, with the shape's matrix applied; zeros for a null shape.
  virtual std::array<double, 6> BoundingBox() const = 0;
  virtual int EdgeCount() const = 0;
  /// The kernel's own text form.
  virtual std::string ToBrep() const = 0;
  virtual double Volume() const = 0;
};
using ShapePtr = std::shared_ptr<Shape>;

/// Which edges a fillet or chamfer takes: those along an axis whose mask is 1, those that lie in a
/// plane with the given normal, and the edges numbered from 1.
struct EdgeChoice {
  std::array<double, 3> axisMask{};
  std::array<double, 3> planeNormal{};
  std::vector<int> edges;
};

/// A curve of a sketch, in the plane "xy", "yz" or "xz" (whose coordinates are given in 3D).
struct Curve {
  enum class Kind {
    Point,
    LineSegment,
    ArcOfCircle,
    Circle,
    ArcOfEllipse,
    Ellipse,
    ArcOfHyperbola,
    ArcOfParabola,
    Bezier,
    BSpline
  };
  Kind kind = Kind::LineSegment;
  /// The kind's own numbers: a point, two end points, or a centre and radii then the range u..v.
  std::vector<double> numbers;
  bool emulateCCWXY = false;
  std::vector<Point3> poles;
  std::vector<double> weights, knots;
  std::vector<int> multiplicities;
  int degree = 3;
  bool periodic = false;
  std::string plane = "xz";
};

/// A shape in the world, for the exports.
struct Placed {
  ShapePtr shape;
  Matrix world = kIdentity;
  Rgba color{1, 1, 1, 1};
};

/// Triangles in world space, counter-clockwise seen from outside.
struct Triangulation {
  std::vector<Point3> positions;
  std::vector<Point3> normals;
  std::vector<std::uint32_t> indices;
};

/// What the kernel's work may spend in one build. Its algorithms stop at the deadline, or once the
/// process holds more than `bytes` beyond what it held when the budget was set.
struct Budget {
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  std::size_t bytes = std::numeric_limits<std::size_t>::max();
};

/// Which part of the budget stopped the kernel's work.
enum class Overrun { None, Time, Memory };

struct Deflection {
  double linear = 0.5;
  /// Degrees.
  double angular = 28.5;
};

class Kernel {
 public:
  virtual ~Kernel() = default;

  /// Every failure of the modelling library ends here, as one line, and as a null shape.
  virtual void SetLog(std::function<void(std::string_view)> log) = 0;
  /// Limits the work from now on; a call made once it is spent fails at once.
  virtual void SetBudget(const Budget& budget) = 0;
  /// What stopped the work since the budget was set, until the next one.
  virtual Overrun Exceeded() const = 0;

  virtual ShapePtr Null() const = 0;
  virtual ShapePtr Box(double x, double y, double z) = 0;
  virtual ShapePtr Cylinder(double radius, double height, double angle) = 0;
  virtual ShapePtr Sphere(double radius, double angle1, double angle2, double angle3) = 0;
  virtual ShapePtr Cone(double topRadius, double bottomRadius, double height, double angle) = 0;
  virtual ShapePtr Torus(double radius1, double radius2, double angle1, double angle2,
                         double angle3) = 0;
  virtual ShapePtr Prism(int sides, double radius, double height) = 0;
  /// xmin, ymin, zmin, x2min, z2min, xmax, ymax, zmax, x2max, z2max.
  virtual ShapePtr Wedge(const std::array<double, 10>& values) = 0;
  virtual ShapePtr Ellipsoid(double ry, double rx, double rz, double angle1, double angle2,
                             double angle3) = 0;
  virtual ShapePtr Line(Point3 from, Point3 to) = 0;
  virtual ShapePtr Plane(double length, double width) = 0;
  virtual ShapePtr Circle(double radius, double angle0, double angle1) = 0;
  virtual ShapePtr Ellipse(double radius1, double radius2, double angle0, double angle1) = 0;
  virtual ShapePtr RegularPolygon(int sides, double radius) = 0;
  virtual ShapePtr Polygon(std::span<const Point3> points) = 0;
  /// Extruded glyphs of a font file, standing on the xz plane.
  virtual ShapePtr Text(std::string_view text, const std::string& fontPath, double size,
                        double height) = 0;
  virtual ShapePtr CurveShape(const Curve& curve) = 0;
  /// Joins the curves of a sketch: closed outlines become a face, with holes where they nest.
  virtual ShapePtr Sketch(std::span<const ShapePtr> curves) = 0;

  enum class Op { Union, Difference, Intersection };
  virtual ShapePtr Boolean(Op op, const Shape& a, const Shape& b) = 0;
  virtual ShapePtr Fillet(const Shape& shape, double radius, const EdgeChoice& choice) = 0;
  virtual ShapePtr Chamfer(const Shape& shape, double distance, const EdgeChoice& choice) = 0;
  /// Each numbered edge with its own radius or distance.
  virtual ShapePtr FilletEdges(const Shape& shape, std::span<const int> edges,
                               std::span<const double> values) = 0;
  virtual ShapePtr ChamferEdges(const Shape& shape, std::span<const int> edges,
                                std::span<const double> values) = 0;
  virtual ShapePtr Extrude(const Shape& shape, double height) = 0;
  virtual ShapePtr ExtrudeShape(const Shape& shape, double length, bool autoCheckDirection,
                                Point3 direction, bool solid) = 0;
  virtual ShapePtr Revolve(const Shape& shape, Point3 axis, double angle) = 0;
  virtual ShapePtr Mirror(const Shape& shape, Point3 point, Point3 normal) = 0;

  virtual ShapePtr ImportBrep(std::string_view text) = 0;
  virtual ShapePtr ImportStlBuffer(std::string_view bytes, bool swapYZ) = 0;
  virtual ShapePtr ReadStep(const std::string& path) = 0;
  virtual ShapePtr ReadIges(const std::string& path) = 0;

  /// JSON: a list for each kind asked for ("edges", "wires", "faces", "shells", "solids").
  virtual std::string TopoExplorerFindAllToposToString(const Shape& shape,
                                                       std::span<const std::string> kinds,
                                                       Deflection deflection) = 0;
  /// "onExtrude", "onChamfer" or "onFillet" with the JSON input of the part-design operations.
  virtual ShapePtr TopoOperationOnRun(std::string_view action, const Shape& shape,
                                      std::string_view input) = 0;

  virtual Triangulation Triangulate(const Shape& shape, const Matrix& world,
                                    Deflection deflection) = 0;
  /// Files of the whole scene; false, with a log line, when nothing was written.
  virtual bool WriteGltf(std::span<const Placed> shapes, const std::string& path, bool binary,
                         Deflection deflection) = 0;
  virtual bool WriteStep(std::span<const Placed> shapes, const std::string& path) = 0;
  virtual bool WriteIges(std::span<const Placed> shapes, const std::string& path) = 0;
};

/// The plug-in's entry points, by name.
inline constexpr std::string_view kActivateSymbol = "ZemOce_Activate";
inline constexpr std::string_view kStaticLoadSymbol = "ZemOce_StaticLoad";

/// What the plug-in answers an activation with, later, through `ready`.
struct Activation {
  std::uint64_t stateHandle = 0;
  std::string callback;
  /// Called once, from the plug-in, with the kernel (null when it could not start).
  std::function<void(std::shared_ptr<Kernel>)> ready;
};

using ActivateFunction = void (*)(const Activation& activation);
using StaticLoadFunction = bool (*)(std::uint64_t stateHandle);

}  // namespace tovimar::zemoce

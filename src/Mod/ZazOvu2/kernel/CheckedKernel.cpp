/*
 * Puts a checking layer in front of a wrapped kernel. A call that takes numbers first runs them
 * through an Arguments chain, which throws a script error at the first one out of range, so the
 * wrapped kernel does not start on a refused call. The arguments then pass on unchanged, and the
 * result comes back through Spent, which throws instead if the work used up the time or memory
 * budget. CheckLength, CheckCount, WholeArgument and Pick apply related rules to numbers that
 * callers hold outside a kernel call.
 */
#include "Mod/ZazOvu2/kernel/CheckedKernel.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/data/Json.h"
#include "engine/script/Script.h"

namespace tovimar::zazovu2 {
namespace {

using zemoce::Overrun;
using zemoce::Point3;

/// Angles of primitives and sweeps, in degrees.
constexpr double kWidestAngle = 360;
/// Bytes of text, an imported file's included, that a call may hand the kernel.
constexpr std::size_t kLongestText = std::size_t{1} << 30;
/// The highest degree of a curve the kernel takes.
constexpr int kHighestDegree = 25;
/// The finest meshing: the least distance of a triangle from the surface, and the least angle in
/// degrees between the normals of neighbours.
constexpr double kFinestDistance = 0.001;
constexpr double kFinestAngle = 0.5;
/// How deep the input of a part-design operation may nest.
constexpr int kDeepestInput = 16;

// Shared end of each refusal by range; being noreturn, it lets a check go on as if the value were
// good. A curve of degree 26 gives "curve: degree is 26, but it must be from 1 to 25".
[[noreturn]] void Refuse(std::string_view call, std::string_view name, const std::string& value,
                         std::string_view rule) {
  throw script::ScriptError(fmt::format("{}: {} is {}, but {}", call, name, value, rule));
}

/// A number as a message shows it; NaN has no sign to show.
std::string Shown(double value) { return std::isnan(value) ? "nan" : fmt::format("{}", value); }

/// The arguments of one call, checked one after another.
class Arguments {
 public:
  // Keeps a view of the call's name, not a copy, so the name must outlive this object. The checks
  // return a reference to the object itself: a chain on a temporary is good until the end of its
  // statement, which is why methods that check in a loop hold a named Arguments.
  explicit Arguments(std::string_view call) : call_(call) {}

  /// A size: of a solid, a radius, a distance. One of 0 the kernel refuses by itself, as it
  /// refuses a solid that it cannot make.
  const Arguments& Size(std::string_view name, double value) const {
    // The test is written as "not within" rather than "below or above" because each comparison
    // with NaN is false: in this form NaN is refused, in the other it would slip through. The
    // other range checks on doubles are written the same way.
    if (!(value >= 0 && value <= kLongest)) {
      Refuse(name, value, fmt::format("a size must be from 0 to {}", kLongest));
    }
    return *this;
  }
  /// A position, a move or a length that may run either way.
  const Arguments& Length(std::string_view name, double value) const {
    // Infinity fails here too, since its absolute value is above kLongest. Both ends belong to the
    // range: -1e6 and 1e6 pass.
    if (!(std::abs(value) <= kLongest)) {
      Refuse(name, value, fmt::format("it must be from -{0} to {0}", kLongest));
    }
    return *this;
  }
  // The sign is kept and nothing is wrapped round: -90 passes as it is, while 450 is refused
  // rather than turned into 90.
  const Arguments& Angle(std::string_view name, double value) const {
    if (!(std::abs(value) <= kWidestAngle)) {
      Refuse(name, value, fmt::format("an angle must be from -{0} to {0} degrees", kWidestAngle));
    }
    return *this;
  }
  /// A count that the kernel raises to its own least where it is lower.
  const Arguments& Count(std::string_view name, double value) const {
    // There is no lower bound, so 0 and negative counts go through; NaN is still refused. With
    // kMostParts at 10000, a count of 10000 passes and 10001 does not.
    if (!(value <= kMostParts))
      Refuse(name, value, fmt::format("it must be at most {}", kMostParts));
    return *this;
  }
  // Each coordinate is checked under its own name, so a message can tell "from y" apart from "from
  // z". The formatted names are temporaries that live until the whole chain has run, which is long
  // enough for the views taken of them.
  const Arguments& Point(std::string_view name, Point3 point) const {
    return Length(fmt::format("{} x", name), point.x)
        .Length(fmt::format("{} y", name), point.y)
        .Length(fmt::format("{} z", name), point.z);
  }
  const Arguments& Points(std::string_view name, std::span<const Point3> points) const {
    // The count comes before the loop, so an overlong list is refused without a name being
    // formatted for each of its points.
    Count(fmt::format("the count of {}", name), static_cast<double>(points.size()));
    // Names count from 1: the point at index 2 is reported as "points 3 x" when its x is out of
    // range.
    for (std::size_t i = 0; i < points.size(); ++i)
      Point(fmt::format("{} {}", name, i + 1), points[i]);
    return *this;
  }
  // Bounds each entry by itself, the ones that turn or scale as well as those that move. Whether
  // the matrix can be inverted is not looked at here.
  const Arguments& Matrix(std::string_view name, const zemoce::Matrix& matrix) const {
    for (std::size_t i = 0; i < matrix.size(); ++i) {
      Length(fmt::format("number {} of the {}", i + 1, name), matrix[i]);
    }
    return *this;
  }
  /// A shape's own matrix, which the kernel applies to it.
  const Arguments& Shape(std::string_view name, const zemoce::Shape& shape) const {
    return Matrix(fmt::format("matrix of {}", name), shape.GetMatrix());
  }
  const Arguments& Text(std::string_view name, std::size_t size) const {
    if (size > kLongestText) {
      Refuse(name, fmt::format("{} bytes long", size),
             fmt::format("it may be at most {} bytes", kLongestText));
    }
    return *this;
  }
  // Unlike a size, a deflection has a floor above 0, because a smaller one asks for a finer mesh
  // and so for more triangles. A linear deflection of 0.001 passes and 0.0005 is refused, as is an
  // angular one of 0.25 degrees.
  const Arguments& Deflection(zemoce::Deflection deflection) const {
    if (!(deflection.linear >= kFinestDistance && deflection.linear <= kLongest)) {
      Refuse("the linear deflection", deflection.linear,
             fmt::format("it must be from {} to {}", kFinestDistance, kLongest));
    }
    if (!(deflection.angular >= kFinestAngle && deflection.angular <= kWidestAngle)) {
      Refuse("the angular deflection", deflection.angular,
             fmt::format("it must be from {} to {} degrees", kFinestAngle, kWidestAngle));
    }
    return *this;
  }
  /// Every number of a part-design operation's input, such as a depth or a radius, is a length.
  const Arguments& Input(const Value& value, int depth = 0) const {
    // The limit comes before the value is looked at, so it also bounds this function's own
    // recursion. The outermost value is at depth 0; depth 16 is still read and depth 17 is
    // refused.
    if (depth > kDeepestInput) {
      throw script::ScriptError(fmt::format("{}: the input nests too deeply", call_));
    }
    if (const auto number = value.AsNumber()) {
      Length("a number of the input", *number);
    } else if (const Record* record = value.AsRecord()) {
      for (const auto& [key, field] : *record) {
        // A number directly in a record is checked here rather than by recursion, so that the
        // message can name its key; it also adds no depth. Other fields go one level down.
        if (const auto number = field.AsNumber()) {
          Length(fmt::format("the input's {}", key), *number);
        } else {
          Input(field, depth + 1);
        }
      }
    } else if (value.IsList()) {
      // Items of a list have no key, so a bad number among them is reported as "a number of the
      // input". A value that is neither number, record nor list passes unchecked.
      for (const Value& item : value.Items()) Input(item, depth + 1);
    }
    return *this;
  }
  const Arguments& Numbers(std::string_view name, std::span<const double> values) const {
    // As with points, the count is settled before the walk over the values, and the reported
    // positions count from 1.
    Count(fmt::format("the count of {}", name), static_cast<double>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
      Length(fmt::format("{} {}", name, i + 1), values[i]);
    }
    return *this;
  }

 private:
  [[noreturn]] void Refuse(std::string_view name, double value, std::string_view rule) const {
    // The namespace must be spelled out: inside the class, the plain name finds the member
    // overloads and hides the free function they hand over to.
    zazovu2::Refuse(call_, name, Shown(value), rule);
  }
  [[noreturn]] void Refuse(std::string_view name, const std::string& value,
                           std::string_view rule) const {
    zazovu2::Refuse(call_, name, value, rule);
  }

  std::string_view call_;
};

}  // namespace

// Borrows the rule and wording of Arguments, so that a node's numbers and the kernel's own are
// refused alike and kLongest is applied in one place.
void CheckLength(std::string_view call, std::string_view name, double value) {
  Arguments(call).Length(name, value);
}

// Takes a double, so a count can be tested before it is narrowed to an int. 10000.5 is refused,
// not cut down to 10000.
void CheckCount(std::string_view call, std::string_view name, double value) {
  Arguments(call).Count(name, value);
}

int WholeArgument(std::string_view call, std::string_view name, double value) {
  // Must come before the cast, since converting NaN or a number beyond an int's range is undefined
  // behaviour. The bound is the same either way, so what passes lies between -2147483647 and
  // 2147483647.
  if (!(std::abs(value) <= std::numeric_limits<int>::max())) {
    Refuse(call, name, Shown(value), "it must be a whole number");
  }
  // The cast cuts toward zero: 6.9 gives 6 and -6.9 gives -6.
  return static_cast<int>(value);
}

// Never throws, unlike WholeArgument: a number out of range is moved to the nearest int, so 1e12
// gives 2147483647. NaN must be caught first, because clamping would leave it NaN and the cast
// would then be undefined. Fractions are cut toward zero, so 0.7 gives 0.
int Pick(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(
      std::clamp<double>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

const char* CheckedKernel::Reason(Overrun overrun) {
  switch (overrun) {
    case Overrun::Time:
      return "the model takes longer to build than a build may";
    case Overrun::Memory:
      return "the model needs more memory than a build may use";
    case Overrun::None:
      break;
  }
  // Reached for Overrun::None, which has no message. Spent asks for a reason only after ruling
  // that case out.
  return "";
}

// The kernel call is written as the argument, so it has already finished when the budget is read
// here. On an overrun the result is dropped, even if the kernel did return one. The template can
// stay in this source file because it is private and the methods using it are defined here.
template <typename R>
R CheckedKernel::Spent(R result) const {
  if (const Overrun overrun = kernel_->Exceeded(); overrun != Overrun::None) {
    throw script::ScriptError(Reason(overrun));
  }
  return result;
}

void CheckedKernel::SetLog(std::function<void(std::string_view)> log) {
  kernel_->SetLog(std::move(log));
}

ShapePtr CheckedKernel::Box(double x, double y, double z) {
  Arguments("box").Size("x", x).Size("y", y).Size("z", z);
  return Spent(kernel_->Box(x, y, z));
}

ShapePtr CheckedKernel::Cylinder(double radius, double height, double angle) {
  Arguments("cylinder").Size("radius", radius).Size("height", height).Angle("angle", angle);
  return Spent(kernel_->Cylinder(radius, height, angle));
}

ShapePtr CheckedKernel::Sphere(double radius, double angle1, double angle2, double angle3) {
  Arguments("sphere")
      .Size("radius", radius)
      .Angle("angle1", angle1)
      .Angle("angle2", angle2)
      .Angle("angle3", angle3);
  return Spent(kernel_->Sphere(radius, angle1, angle2, angle3));
}

ShapePtr CheckedKernel::Cone(double topRadius, double bottomRadius, double height, double angle) {
  Arguments("cone")
      .Size("top radius", topRadius)
      .Size("bottom radius", bottomRadius)
      .Size("height", height)
      .Angle("angle", angle);
  return Spent(kernel_->Cone(topRadius, bottomRadius, height, angle));
}

ShapePtr CheckedKernel::Torus(double radius1, double radius2, double angle1, double angle2,
                              double angle3) {
  Arguments("torus")
      .Size("radius1", radius1)
      .Size("radius2", radius2)
      .Angle("angle1", angle1)
      .Angle("angle2", angle2)
      .Angle("angle3", angle3);
  return Spent(kernel_->Torus(radius1, radius2, angle1, angle2, angle3));
}

ShapePtr CheckedKernel::Prism(int sides, double radius, double height) {
  // The side count is an int and converts to double exactly. One below the least that makes a
  // polygon is not refused here, as Count sets only the upper limit.
  Arguments("prism").Count("sides", sides).Size("radius", radius).Size("height", height);
  return Spent(kernel_->Prism(sides, radius, height));
}

ShapePtr CheckedKernel::Wedge(const std::array<double, 10>& values) {
  static constexpr std::array<std::string_view, 10> kNames = {
      "xmin", "ymin", "zmin", "x2min", "z2min", "xmax", "ymax", "zmax", "x2max", "z2max"};
  const Arguments arguments("wedge");
  // The ten values are bounds along the axes, not sizes, so each may be negative. kNames must keep
  // the order of the array, or a message would blame the wrong bound.
  for (std::size_t i = 0; i < values.size(); ++i) arguments.Length(kNames[i], values[i]);
  return Spent(kernel_->Wedge(values));
}

ShapePtr CheckedKernel::Ellipsoid(double ry, double rx, double rz, double angle1, double angle2,
                                  double angle3) {
  Arguments("ellipsoid")
      .Size("ry", ry)
      .Size("rx", rx)
      .Size("rz", rz)
      .Angle("angle1", angle1)
      .Angle("angle2", angle2)
      .Angle("angle3", angle3);
  return Spent(kernel_->Ellipsoid(ry, rx, rz, angle1, angle2, angle3));
}

ShapePtr CheckedKernel::Line(Point3 from, Point3 to) {
  Arguments("line").Point("from", from).Point("to", to);
  return Spent(kernel_->Line(from, to));
}

ShapePtr CheckedKernel::Plane(double length, double width) {
  Arguments("plane").Size("length", length).Size("width", width);
  return Spent(kernel_->Plane(length, width));
}

ShapePtr CheckedKernel::Circle(double radius, double angle0, double angle1) {
  Arguments("circle").Size("radius", radius).Angle("angle0", angle0).Angle("angle1", angle1);
  return Spent(kernel_->Circle(radius, angle0, angle1));
}

ShapePtr CheckedKernel::Ellipse(double radius1, double radius2, double angle0, double angle1) {
  Arguments("ellipse")
      .Size("radius1", radius1)
      .Size("radius2", radius2)
      .Angle("angle0", angle0)
      .Angle("angle1", angle1);
  return Spent(kernel_->Ellipse(radius1, radius2, angle0, angle1));
}

ShapePtr CheckedKernel::RegularPolygon(int sides, double radius) {
  Arguments("regularPolygon").Count("sides", sides).Size("radius", radius);
  return Spent(kernel_->RegularPolygon(sides, radius));
}

ShapePtr CheckedKernel::Polygon(std::span<const Point3> points) {
  Arguments("polygon").Points("points", points);
  return Spent(kernel_->Polygon(points));
}

ShapePtr CheckedKernel::Text(std::string_view text, const std::string& fontPath, double size,
                             double height) {
  Arguments("text3d")
      .Count("the length of the text", static_cast<double>(text.size()))
      .Size("size", size)
      .Size("height", height);
  return Spent(kernel_->Text(text, fontPath, size, height));
}

ShapePtr CheckedKernel::CurveShape(const zemoce::Curve& curve) {
  const Arguments arguments("curve");
  // Each list is held to kMostParts on its own. For the multiplicities only their count is checked
  // here, not the values.
  arguments.Numbers("numbers", curve.numbers)
      .Points("poles", curve.poles)
      .Numbers("knots", curve.knots)
      .Numbers("weights", curve.weights)
      .Count("the count of multiplicities", static_cast<double>(curve.multiplicities.size()));
  // A second pass over the weights: Numbers has already bounded them either way, and Size adds
  // that they may not be negative. A weight of -1 passes the first and is refused here.
  for (std::size_t i = 0; i < curve.weights.size(); ++i) {
    arguments.Size(fmt::format("weight {}", i + 1), curve.weights[i]);
  }
  if (curve.degree < 1 || curve.degree > kHighestDegree) {
    Refuse("curve", "degree", fmt::format("{}", curve.degree),
           fmt::format("it must be from 1 to {}", kHighestDegree));
  }
  return Spent(kernel_->CurveShape(curve));
}

ShapePtr CheckedKernel::Sketch(std::span<const ShapePtr> curves) {
  const Arguments arguments("sketch");
  arguments.Count("the count of curves", static_cast<double>(curves.size()));
  for (const ShapePtr& curve : curves) {
    // A null entry has no matrix to read, so it is skipped here and still handed on with the rest.
    if (curve) arguments.Shape("a curve", *curve);
  }
  return Spent(kernel_->Sketch(curves));
}

ShapePtr CheckedKernel::Boolean(Op op, const zemoce::Shape& a, const zemoce::Shape& b) {
  Arguments("boolean").Shape("the first shape", a).Shape("the second shape", b);
  return Spent(kernel_->Boolean(op, a, b));
}

ShapePtr CheckedKernel::Fillet(const zemoce::Shape& shape, double radius,
                               const zemoce::EdgeChoice& choice) {
  Arguments("fillet").Shape("the shape", shape).Size("radius", radius);
  return Spent(kernel_->Fillet(shape, radius, choice));
}

ShapePtr CheckedKernel::Chamfer(const zemoce::Shape& shape, double distance,
                                const zemoce::EdgeChoice& choice) {
  Arguments("chamfer").Shape("the shape", shape).Size("distance", distance);
  return Spent(kernel_->Chamfer(shape, distance, choice));
}

ShapePtr CheckedKernel::FilletEdges(const zemoce::Shape& shape, std::span<const int> edges,
                                    std::span<const double> values) {
  const Arguments arguments("fillet");
  arguments.Shape("the shape", shape);
  // A value belongs to the edge at the same index, so the walk ends with the shorter list: of
  // three radii given for two edges, the first two are checked.
  for (std::size_t i = 0; i < values.size() && i < edges.size(); ++i) {
    arguments.Size(fmt::format("radius {}", i + 1), values[i]);
  }
  return Spent(kernel_->FilletEdges(shape, edges, values));
}

ShapePtr CheckedKernel::ChamferEdges(const zemoce::Shape& shape, std::span<const int> edges,
                                     std::span<const double> values) {
  const Arguments arguments("chamfer");
  arguments.Shape("the shape", shape);
  for (std::size_t i = 0; i < values.size() && i < edges.size(); ++i) {
    arguments.Size(fmt::format("distance {}", i + 1), values[i]);
  }
  return Spent(kernel_->ChamferEdges(shape, edges, values));
}

ShapePtr CheckedKernel::Extrude(const zemoce::Shape& shape, double height) {
  // The height is checked as a length, not a size, so a negative one passes and can extrude the
  // other way.
  Arguments("extrude").Shape("the shape", shape).Length("height", height);
  return Spent(kernel_->Extrude(shape, height));
}

ShapePtr CheckedKernel::ExtrudeShape(const zemoce::Shape& shape, double length,
                                     bool autoCheckDirection, Point3 direction, bool solid) {
  Arguments("extrude")
      .Shape("the shape", shape)
      .Length("length", length)
      .Point("direction", direction);
  return Spent(kernel_->ExtrudeShape(shape, length, autoCheckDirection, direction, solid));
}

ShapePtr CheckedKernel::Revolve(const zemoce::Shape& shape, Point3 axis, double angle) {
  Arguments("revolve").Shape("the shape", shape).Point("axis", axis).Angle("angle", angle);
  return Spent(kernel_->Revolve(shape, axis, angle));
}

ShapePtr CheckedKernel::Mirror(const zemoce::Shape& shape, Point3 point, Point3 normal) {
  Arguments("mirror").Shape("the shape", shape).Point("point", point).Point("normal", normal);
  return Spent(kernel_->Mirror(shape, point, normal));
}

ShapePtr CheckedKernel::ImportBrep(std::string_view text) {
  Arguments("importBrep").Text("the text", text.size());
  return Spent(kernel_->ImportBrep(text));
}

ShapePtr CheckedKernel::ImportStlBuffer(std::string_view bytes, bool swapYZ) {
  Arguments("importStl").Text("the file", bytes.size());
  return Spent(kernel_->ImportStlBuffer(bytes, swapYZ));
}

// A path holds no number to check, so this call and ReadIges go straight to the kernel, and only
// the budget can refuse them here.
ShapePtr CheckedKernel::ReadStep(const std::string& path) { return Spent(kernel_->ReadStep(path)); }

ShapePtr CheckedKernel::ReadIges(const std::string& path) { return Spent(kernel_->ReadIges(path)); }

std::string CheckedKernel::TopoExplorerFindAllToposToString(const zemoce::Shape& shape,
                                                            std::span<const std::string> kinds,
                                                            zemoce::Deflection deflection) {
  Arguments("findAllToposByName").Shape("the shape", shape).Deflection(deflection);
  return Spent(kernel_->TopoExplorerFindAllToposToString(shape, kinds, deflection));
}

ShapePtr CheckedKernel::TopoOperationOnRun(std::string_view action, const zemoce::Shape& shape,
                                           std::string_view input) {
  // The action doubles as the call's name, so a refusal reads as coming from that operation.
  const Arguments arguments(action);
  // The size of the input is checked before it is decoded below, so an overlong text is refused
  // without being parsed. The kernel is given the original text, not the decoded value.
  arguments.Shape("the shape", shape).Text("the input", input.size());
  // What does not read as JSON the kernel refuses by itself.
  if (const auto decoded = json::Decode(input)) arguments.Input(*decoded);
  return Spent(kernel_->TopoOperationOnRun(action, shape, input));
}

zemoce::Triangulation CheckedKernel::Triangulate(const zemoce::Shape& shape,
                                                 const zemoce::Matrix& world,
                                                 zemoce::Deflection deflection) {
  Arguments("meshing")
      .Shape("the shape", shape)
      .Matrix("world matrix", world)
      .Deflection(deflection);
  return Spent(kernel_->Triangulate(shape, world, deflection));
}

namespace {

// Goes over the whole scene before an export starts, so a bad matrix in the last shape stops the
// call before the kernel is asked to write. An entry without a shape still has its world matrix
// checked.
void CheckScene(std::string_view call, std::span<const zemoce::Placed> shapes) {
  const Arguments arguments(call);
  for (const zemoce::Placed& placed : shapes) {
    if (placed.shape) arguments.Shape("a shape", *placed.shape);
    arguments.Matrix("world matrix of a shape", placed.world);
  }
}

}  // namespace

bool CheckedKernel::WriteGltf(std::span<const zemoce::Placed> shapes, const std::string& path,
                              bool binary, zemoce::Deflection deflection) {
  CheckScene("glTF export", shapes);
  Arguments("glTF export").Deflection(deflection);
  // The budget is read after the kernel has returned from writing, so a script error from here
  // does not mean that nothing was written at the path. The STEP and IGES exports behave alike.
  return Spent(kernel_->WriteGltf(shapes, path, binary, deflection));
}

bool CheckedKernel::WriteStep(std::span<const zemoce::Placed> shapes, const std::string& path) {
  CheckScene("STEP export", shapes);
  return Spent(kernel_->WriteStep(shapes, path));
}

bool CheckedKernel::WriteIges(std::span<const zemoce::Placed> shapes, const std::string& path) {
  CheckScene("IGES export", shapes);
  return Spent(kernel_->WriteIges(shapes, path));
}

}  // namespace tovimar::zazovu2

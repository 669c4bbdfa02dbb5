/*
 * Declares the kernel and defines the wrapper through which its library calls are made. Shaped
 * wraps a body's result as a Shape and passes the work to Guard, which looks at the budget, runs
 * the body and turns a thrown failure into a log line and a fallback. The budget indicator is
 * shared state: Guard asks it before each call, and the ranges from Progress() let the library ask
 * it during one. A new budget therefore has to be set before the calls that it should cover.
 */
#pragma once

#include <exception>
#include <string>

#include <Standard_Failure.hxx>

#include "common/cad/Kernel.h"
#include "plugins/zemoce/Budget.h"
#include "plugins/zemoce/Formats.h"
#include "plugins/zemoce/Occ.h"

namespace tovimar::zemoce {

/// The kernel on the modelling library. Every call catches the library's failures, which become a
/// log line and a null shape.
class OccKernel final : public Kernel {
 public:
  // Changes the library's default messenger, which the whole process shares, so other users of the
  // library in the process are affected too.
  OccKernel();
  void SetLog(std::function<void(std::string_view)> log) override { log_ = std::move(log); }
  // Memory is counted from the moment of this call, so it belongs at the start of a build, before
  // its shapes exist.
  void SetBudget(const Budget& budget) override { budget_->Set(budget); }
  Overrun Exceeded() const override { return budget_->Exceeded(); }

  ShapePtr Null() const override;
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
  ShapePtr Line(Point3 from, Point3 to) override;
  ShapePtr Plane(double length, double width) override;
  ShapePtr Circle(double radius, double angle0, double angle1) override;
  ShapePtr Ellipse(double radius1, double radius2, double angle0, double angle1) override;
  ShapePtr RegularPolygon(int sides, double radius) override;
  ShapePtr Polygon(std::span<const Point3> points) override;
  ShapePtr Text(std::string_view text, const std::string& fontPath, double size,
                double height) override;
  ShapePtr CurveShape(const Curve& curve) override;
  ShapePtr Sketch(std::span<const ShapePtr> curves) override;

  ShapePtr Boolean(Op op, const Shape& a, const Shape& b) override;
  ShapePtr Fillet(const Shape& shape, double radius, const EdgeChoice& choice) override;
  ShapePtr Chamfer(const Shape& shape, double distance, const EdgeChoice& choice) override;
  ShapePtr FilletEdges(const Shape& shape, std::span<const int> edges,
                       std::span<const double> values) override;
  ShapePtr ChamferEdges(const Shape& shape, std::span<const int> edges,
                        std::span<const double> values) override;
  ShapePtr Extrude(const Shape& shape, double height) override;
  ShapePtr ExtrudeShape(const Shape& shape, double length, bool autoCheckDirection,
                        Point3 direction, bool solid) override;
  ShapePtr Revolve(const Shape& shape, Point3 axis, double angle) override;
  ShapePtr Mirror(const Shape& shape, Point3 point, Point3 normal) override;

  ShapePtr ImportBrep(std::string_view text) override;
  ShapePtr ImportStlBuffer(std::string_view bytes, bool swapYZ) override;
  ShapePtr ReadStep(const std::string& path) override;
  ShapePtr ReadIges(const std::string& path) override;
  std::string TopoExplorerFindAllToposToString(const Shape& shape,
                                               std::span<const std::string> kinds,
                                               Deflection deflection) override;
  ShapePtr TopoOperationOnRun(std::string_view action, const Shape& shape,
                              std::string_view input) override;
  Triangulation Triangulate(const Shape& shape, const Matrix& world,
                            Deflection deflection) override;
  bool WriteGltf(std::span<const Placed> shapes, const std::string& path, bool binary,
                 Deflection deflection) override;
  bool WriteStep(std::span<const Placed> shapes, const std::string& path) override;
  bool WriteIges(std::span<const Placed> shapes, const std::string& path) override;

 private:
  /// Runs one call of the library; what it throws is logged under `what` and gives `fallback`, and
  /// so does a call made once the budget is spent.
  template <typename F, typename R = std::invoke_result_t<F>>
  R Guard(std::string_view what, F body, R fallback = R()) {
    // Once the budget is spent, each further call ends here without entering the library, so a
    // long build runs out quickly. For bodies that pass no progress on, this is the only point
    // where the budget acts.
    if (budget_->UserBreak()) {
      Log(std::string(what) + " is not done: the build's budget is spent");
      return fallback;
    }
    try {
      return body();
    } catch (const Standard_Failure& failure) {
      // The message may be null or empty; the name of the failure's type then stands in, so the
      // log line still says something.
      const char* message = failure.GetMessageString();
      Log(std::string(what) +
          " failed: " + (message && *message ? message : failure.DynamicType()->Name()));
    } catch (const std::exception& failure) {
      Log(std::string(what) + " failed: " + failure.what());
    }
    // Reached only after a caught failure. The fallback was built by the caller before the body
    // ran, so nothing half done can leak into it.
    return fallback;
  }
  /// A shape from the library, null when it failed.
  template <typename F>
  ShapePtr Shaped(std::string_view what, F body) {
    // Wrap runs inside the guarded body, so a failure in it is caught as well. Null() replaces the
    // default fallback, which would be an empty pointer and not a Shape that callers can ask.
    return Guard(
        what, [&] { return Wrap(body()); }, Null());
  }
  /// The progress of one of the library's algorithms, which the budget can stop.
  Message_ProgressRange Progress() { return budget_->Start(); }
  void Log(std::string_view line) const {
    // Without a log function the line is dropped; calling an empty std::function would throw, even
    // from within Guard's handlers.
    if (log_) log_(line);
  }
  /// The formats of this program when it carries them, else of the module beside this plug-in,
  /// opened on first use; throws when there are none.
  Formats& FileFormats();

  std::function<void(std::string_view)> log_;
  // Not owned: it points to an object that lives in the module. It stays null until a search
  // succeeds, so after a failure the next call searches again.
  Formats* formats_ = nullptr;
  // A counted handle, made together with the kernel and kept for its whole life, so the methods
  // use it without a null test.
  Handle(BudgetIndicator) budget_ = new BudgetIndicator;
};

}  // namespace tovimar::zemoce

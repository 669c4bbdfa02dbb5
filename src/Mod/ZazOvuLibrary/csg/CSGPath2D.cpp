/*
 * Builds polylines and turns them into areas and solids. Operations that add points end in
 * AppendPoints, which makes a new path through the constructor, where repeated points are dropped.
 * A new path has no Bezier control point until AppendBezier sets it, so appending anything else,
 * closing or transforming forgets it, and a later curve that asks for a smooth start falls back on
 * the last two points.
 */
#include "Mod/ZazOvuLibrary/csg/CSGPath2D.h"

#include "Mod/ZazOvuLibrary/cag/Extrusion.h"
#include "Mod/ZazOvuLibrary/cag/Offset.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "Mod/ZazOvuLibrary/utils/tableext.h"

namespace tovimar::cad {
namespace {

constexpr std::string_view kConcatTag = "CSGPath2D:concat";
constexpr std::string_view kBezierTag = "CSGPath2D:appendBezier";
constexpr std::string_view kArcTag = "CSGPath2D:appendArc";
constexpr std::string_view kMustBeOpen = "Paths must not be closed";

}  // namespace

CSGPath2D::CSGPath2D(const std::vector<Vec2>& points, bool closed) : closed_(closed) {
  RequireFeasibleCount(static_cast<double>(points.size()));
  // Points into the argument and not into points_, whose storage may move as it grows. A closed
  // path starts with its last point, so a first point that repeats it is dropped.
  const Vec2* previous = closed && !points.empty() ? &points.back() : nullptr;
  for (const Vec2& point : points) {
    if (!previous || glm::distance(*previous, point) >= kEpsilon) points_.push_back(point);
    previous = &point;
  }
}

std::optional<CSGPath2D> CSGPath2D::Concat(const CSGPath2D& other) const {
  if (other.closed_) return Refuse(kConcatTag, kMustBeOpen);
  return AppendPoints(other.points_);
}

std::optional<CSGPath2D> CSGPath2D::AppendPoints(const std::vector<Vec2>& points) const {
  if (closed_) return Refuse(kConcatTag, kMustBeOpen);
  // The constructor also looks at the joint: a path that ends in (1,0) and gets (1,0), (2,0) holds
  // (1,0) once.
  return CSGPath2D(tableext::Concat(points_, points));
}

bool CSGPath2D::CanStartCurve(std::string_view tag) const {
  if (closed_) {
    Refuse(tag, kMustBeOpen);
  } else if (points_.empty()) {
    Refuse(tag,
           "path must already contain a point (the endpoint of the path is used as the starting "
           "point for the bezier curve)");
  }
  return !closed_ && !points_.empty();
}

std::optional<Vec2> CSGPath2D::MirroredControlPoint() const {
  // Reflects the last control point in the end of the path, so that the new curve leaves in the
  // direction in which the old one arrived: an end of (2,0) and a control point of (1,1) give
  // (3,-1). Without a curve before it, the last segment is carried on by its own length.
  if (lastBezierControlPoint_) return 2.0 * points_.back() - *lastBezierControlPoint_;
  if (points_.size() >= 2) return 2.0 * points_.back() - points_[points_.size() - 2];
  return Refuse(kBezierTag,
                "nil is passed as a control point but this requires a previous bezier curve or at "
                "least two points in the existing path");
}

std::optional<CSGPath2D> CSGPath2D::AppendBezier(
    const std::vector<std::optional<Vec2>>& controlpoints, int resolution) const {
  // A closed path skips this test, so that CanStartCurve reports the closed path as the reason.
  if (!closed_ && controlpoints.empty()) {
    return Refuse(kBezierTag, "should pass an array of control points");
  }
  if (!CanStartCurve(kBezierTag)) return std::nullopt;

  std::vector<Vec2> controls{points_.back()};
  for (const std::optional<Vec2>& given : controlpoints) {
    // controls already holds the starting point, so a size above 1 means that a control point was
    // given before this one.
    if (!given && controls.size() > 1) {
      return Refuse(kBezierTag, "nil can only be passed as the first control point");
    }
    if (!given && controlpoints.size() == 1) {
      return Refuse(kBezierTag,
                    "nil can only be passed if there is at least one more control point");
    }
    const std::optional<Vec2> control = given ? given : MirroredControlPoint();
    if (!control) return std::nullopt;
    controls.push_back(*control);
  }

  std::optional<CSGPath2D> path = AppendPoints(SampleBezier(controls, resolution));
  // The path is open after CanStartCurve, so AppendPoints has given a value. The last entry is the
  // curve's end and the one before it shapes the arrival; with a single given point, that is the
  // start of the curve.
  path->lastBezierControlPoint_ = controls[controls.size() - 2];
  return path;
}

std::optional<CSGPath2D> CSGPath2D::AppendArc(const Vec2& endpoint,
                                              const EllipticalArcOptions& options) const {
  if (!CanStartCurve(kArcTag)) return std::nullopt;
  if (options.radius && (options.xradius || options.yradius)) {
    return Refuse(kArcTag,
                  "Should either give an xradius and yradius parameter, or a radius parameter");
  }
  // The arc starts at the present end of the path, which is why CanStartCurve asks for a point
  // first.
  return AppendPoints(SampleEllipticalArc(points_.back(), endpoint, options));
}

CSGPath2D CSGPath2D::Transform(const Matrix4& matrix) const {
  std::vector<Vec2> moved;
  tableext::Copy(moved, points_, [&](const Vec2& point) { return matrix.TransformPoint(point); });
  return CSGPath2D(moved, closed_);
}

CAG CSGPath2D::ExpandToCAG(double pathradius, int resolution) const {
  std::vector<CAGSide> sides = CAG::FromPointsNoCheck(points_).Sides();
  // An open path must not be joined from its end to its start. Neither must a closed path of two
  // points, whose closing side would just run back over the first.
  const bool hasClosingSide = closed_ && points_.size() > 2;
  if (!hasClosingSide) tableext::Splice(sides, 1, 1);
  return ExpandedShell(CAG::FromSides(std::move(sides)), pathradius, resolution);
}

CSG CSGPath2D::RectangularExtrude(double width, double height, int resolution) const {
  // The width spans both sides of the path, so a width of 4 is a radius of 2.
  return ToCSG(ExpandToCAG(width / 2, resolution), height);
}

std::optional<CAG> CSGPath2D::InnerToCAG() const {
  if (!closed_) return Refuse("CSGPath2D:innerToCAG", "The path should be closed!");
  return CAG::FromPoints(points_);
}

}  // namespace tovimar::cad

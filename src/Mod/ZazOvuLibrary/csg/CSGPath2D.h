#pragma once

#include <optional>
#include <vector>

#include "Mod/ZazOvuLibrary/cag/CAG.h"
#include "Mod/ZazOvuLibrary/csg/Curves.h"

namespace tovimar::cad {

/// A polyline, open or closed. Operations give a new path; those that add to one refuse a closed
/// path, and a curve also needs a point to start from.
class CSGPath2D {
 public:
  /// Drops every point that lies on the one given before it; closed, the first follows the last.
  explicit CSGPath2D(const std::vector<Vec2>& points = {}, bool closed = false);
  /// Open also for a full circle.
  static CSGPath2D Arc(const ArcOptions& options = {}) { return CSGPath2D(SampleArc(options)); }

  const std::vector<Vec2>& Points() const { return points_; }
  bool IsClosed() const { return closed_; }
  /// Unlike Close, this keeps a first point that lies on the last.
  void SetClosed(bool closed) { closed_ = closed; }
  /// Only on a path that AppendBezier made.
  const std::optional<Vec2>& LastBezierControlPoint() const { return lastBezierControlPoint_; }

  std::optional<CSGPath2D> Concat(const CSGPath2D& other) const;
  std::optional<CSGPath2D> AppendPoint(const Vec2& point) const { return AppendPoints({point}); }
  std::optional<CSGPath2D> AppendPoints(const std::vector<Vec2>& points) const;
  /// The last control point is the curve's end. The first may be absent, to go on smoothly.
  std::optional<CSGPath2D> AppendBezier(const std::vector<std::optional<Vec2>>& controlpoints,
                                        int resolution = kDefaultResolution2D) const;
  std::optional<CSGPath2D> AppendArc(const Vec2& endpoint,
                                     const EllipticalArcOptions& options = {}) const;
  [[nodiscard]] CSGPath2D Close() const { return CSGPath2D(points_, true); }
  [[nodiscard]] CSGPath2D Transform(const Matrix4& matrix) const;

  /// The band that a circle sweeps along the path.
  CAG ExpandToCAG(double pathradius, int resolution) const;
  /// That band, raised from the ground to `height`.
  CSG RectangularExtrude(double width, double height, int resolution) const;
  /// The area inside a closed path.
  std::optional<CAG> InnerToCAG() const;

 private:
  /// Logs why not.
  bool CanStartCurve(std::string_view tag) const;
  std::optional<Vec2> MirroredControlPoint() const;

  std::vector<Vec2> points_;
  bool closed_;
  std::optional<Vec2> lastBezierControlPoint_;
};

}  // namespace tovimar::cad

/*
 * Value types for positions, sizes and rectangles, with the arithmetic on them. A rectangle is
 * stored as its top left corner and its extents; the other edges are computed on demand, and its
 * methods return new values instead of changing it.
 */
#pragma once

#include <algorithm>

/// Pixels, with fractions; x grows to the right and y downwards.
namespace tovimar::gui {

struct Point {
  double x = 0;
  double y = 0;

  friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  Point operator-() const { return {-x, -y}; }
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;

  bool operator==(const Size&) const = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  static Rect At(Point position, Size size) {
    return {position.x, position.y, size.width, size.height};
  }

  double Right() const { return x + width; }
  double Bottom() const { return y + height; }
  Point Position() const { return {x, y}; }
  Size GetSize() const { return {width, height}; }
  Point Center() const { return {x + width / 2, y + height / 2}; }
  // Written as a negation so that a NaN side counts as empty, just as a zero or negative one does.
  bool IsEmpty() const { return !(width > 0 && height > 0); }

  /// The right and bottom edges lie outside.
  bool Contains(Point p) const { return p.x >= x && p.x < Right() && p.y >= y && p.y < Bottom(); }
  Rect Moved(Point by) const { return {x + by.x, y + by.y, width, height}; }
  /// Larger by `margin` on every side; smaller for a negative one.
  Rect Grown(double margin) const {
    return {x - margin, y - margin, width + 2 * margin, height + 2 * margin};
  }
  Rect Intersection(const Rect& other) const {
    const double left = std::max(x, other.x);
    const double top = std::max(y, other.y);
    // Spans 0 to 10 and 20 to 25 give left 20 and a width of 10 - 20, raised to 0: rectangles that
    // do not meet yield an empty one, not a negative size.
    return {left, top, std::max(0.0, std::min(Right(), other.Right()) - left),
            std::max(0.0, std::min(Bottom(), other.Bottom()) - top)};
  }

  bool operator==(const Rect&) const = default;
};

}  // namespace tovimar::gui

/*
 * Paints outlines from rectangles, quarter discs and triangles laid out on a unit grid. The small
 * helpers take grid units and scale them by the unit size, so the pieces themselves never deal in
 * painter coordinates. A piece fills first and strokes afterwards, which keeps the border on top
 * of the fill. Pen, brush and border flag live in the shared object, so what one caller sets stays
 * in force for the next.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Shape.h"

#include <array>
#include <numbers>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Const.h"
#include "engine/gui/Painter.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz::blockly {
namespace {

constexpr double kU = Const::UnitSize;
constexpr int kC = Const::ConnectionHeightUnitCount;
constexpr double kPi = std::numbers::pi;

// Quarter turns, counter-clockwise on the screen from the direction of x.
enum class Corner { UpperRight, UpperLeft, LowerLeft, LowerRight };

// The order of the enumerators gives the angle: UpperRight starts at 0, UpperLeft at a quarter
// turn, LowerLeft at a half, LowerRight at three quarters. Reordering the enum would turn the
// corners.
double StartAngle(Corner corner) { return static_cast<int>(corner) * kPi / 2; }

gui::Point P(double x, double y) { return {x * kU, y * kU}; }

// Takes two opposite corners, not a size: R(1, 0, 4, 1) is 3 units wide and 1 high.
gui::Rect R(double x0, double y0, double x1, double y1) {
  return {x0 * kU, y0 * kU, (x1 - x0) * kU, (y1 - y0) * kU};
}

/// Translates the painter by a unit offset for the life of the object.
class Offset {
 public:
  Offset(gui::Painter& painter, int x, int y) : painter_(painter), by_(P(x, y)) {
    painter_.Translate(by_);
  }
  // A copy would translate the painter back a second time when destroyed.
  Offset(const Offset&) = delete;
  Offset& operator=(const Offset&) = delete;
  ~Offset() { painter_.Translate({-by_.x, -by_.y}); }

 private:
  gui::Painter& painter_;
  gui::Point by_;
};

// The point is the centre of the circle, one unit in from both sides of the box, not the corner
// itself: the upper left corner of a box at 0, 0 has its centre at 1, 1.
void Disc(gui::Painter& painter, double cx, double cy, Corner corner) {
  const double from = StartAngle(corner);
  painter.FillSector(P(cx, cy), kU, from, from + kPi / 2);
}

void Arc(gui::Painter& painter, double cx, double cy, Corner corner) {
  const double from = StartAngle(corner);
  painter.StrokeArc(P(cx, cy), kU, from, from + kPi / 2);
}

void Line(gui::Painter& painter, double x1, double y1, double x2, double y2) {
  painter.DrawLine(P(x1, y1), P(x2, y2));
}

// The corners come in grid units and are scaled here, so passing points already made by `P` would
// scale them twice.
void Triangle(gui::Painter& painter, gui::Point a, gui::Point b, gui::Point c) {
  const std::array corners{P(a.x, a.y), P(b.x, b.y), P(c.x, c.y)};
  painter.FillTriangles(corners);
}

}  // namespace

Shape& SharedShape() { return Use<Shape>(); }

// The piece is 1 + f units high: the rounded row, then f rows of full width. The border follows
// the rounded row only; the sides of the f rows get no stroke.
void Shape::DrawUpEdge(gui::Painter& painter, int w, int f, int x, int y) const {
  const Offset offset(painter, x, y);
  painter.SetPen(brush_);
  painter.FillRect(R(1, 0, w - 1, 1));
  Disc(painter, 1, 1, Corner::UpperLeft);
  Disc(painter, w - 1, 1, Corner::UpperRight);
  painter.FillRect(R(0, 1, w, 1 + f));
  if (!drawBorder_) return;
  painter.SetPen(pen_, penWidth_);
  Arc(painter, 1, 1, Corner::UpperLeft);
  Line(painter, 1, 0, w - 1, 0);
  Arc(painter, w - 1, 1, Corner::UpperRight);
}

void Shape::DrawDownEdge(gui::Painter& painter, int w, int f, int x, int y) const {
  const Offset offset(painter, x, y);
  painter.SetPen(brush_);
  painter.FillRect(R(0, 0, w, f));
  painter.FillRect(R(1, f, w - 1, f + 1));
  Disc(painter, 1, f, Corner::LowerLeft);
  Disc(painter, w - 1, f, Corner::LowerRight);
  if (!drawBorder_) return;
  painter.SetPen(pen_, penWidth_);
  // With f at 0 the sides have no length and are left out.
  if (f > 0) {
    Line(painter, 0, 0, 0, f);
    Line(painter, w, 0, w, f);
  }
  Arc(painter, 1, f, Corner::LowerLeft);
  Line(painter, 1, f + 1, w - 1, f + 1);
  Arc(painter, w - 1, f, Corner::LowerRight);
}

// The rounded column is x 0 to 1 and the fill widens it by f to the right. The corner centres lie
// at y 1 and h - 1, so h has to be at least 2 to keep them in order.
void Shape::DrawLeftEdge(gui::Painter& painter, int h, int f, int x, int y) const {
  const Offset offset(painter, x, y);
  painter.SetPen(brush_);
  Disc(painter, 1, 1, Corner::UpperLeft);
  painter.FillRect(R(0, 1, 1, h - 1));
  Disc(painter, 1, h - 1, Corner::LowerLeft);
  painter.FillRect(R(1, 0, 1 + f, h));
  if (!drawBorder_) return;
  painter.SetPen(pen_, penWidth_);
  Arc(painter, 1, h - 1, Corner::LowerLeft);
  Line(painter, 0, 1, 0, h - 1);
  Arc(painter, 1, 1, Corner::UpperLeft);
}

// Mirrors the left edge: the f filled columns come first and the rounded one lies at x f to f + 1.
void Shape::DrawRightEdge(gui::Painter& painter, int h, int f, int x, int y) const {
  const Offset offset(painter, x, y);
  painter.SetPen(brush_);
  painter.FillRect(R(0, 0, f, h));
  Disc(painter, f, 1, Corner::UpperRight);
  painter.FillRect(R(f, 1, f + 1, h - 1));
  Disc(painter, f, h - 1, Corner::LowerRight);
  if (!drawBorder_) return;
  painter.SetPen(pen_, penWidth_);
  Arc(painter, f, h - 1, Corner::LowerRight);
  Line(painter, f + 1, 1, f + 1, h - 1);
  Arc(painter, f, 1, Corner::UpperRight);
}

// The notch is simply left unpainted. With kC at 2, the two triangles slope from x 4 to 6 and from
// 12 back to 10, and nothing covers x 6 to 10.
void Shape::DrawPrevConnection(gui::Painter& painter, int w, int x, int y) const {
  const Offset offset(painter, x, y);
  painter.SetPen(brush_);
  Disc(painter, 1, 1, Corner::UpperLeft);
  painter.FillRect(R(1, 0, 4, 1));
  painter.FillRect(R(0, 1, 4, kC));
  Triangle(painter, {4, 0}, {4, kC}, {4 + kC, kC});
  Triangle(painter, {8 + kC, kC}, {8 + 2 * kC, kC}, {8 + 2 * kC, 0});
  // At w 13 this strip runs from 12 to 12 and is empty; a smaller w would give it a negative
  // width.
  painter.FillRect(R(8 + 2 * kC, 0, w - 1, 1));
  painter.FillRect(R(8 + 2 * kC, 1, w, kC));
  Disc(painter, w - 1, 1, Corner::UpperRight);
  if (!drawBorder_) return;
  painter.SetPen(pen_, penWidth_);
  // With kC at 2 this runs from y 1 to 2 and joins the lower end of the corner arc.
  Line(painter, 0, kC - 1, 0, kC);
  Arc(painter, 1, 1, Corner::UpperLeft);
  Line(painter, 1, 0, 4, 0);
  Line(painter, 4, 0, 4 + kC, kC);
  Line(painter, 4 + kC, kC, 8 + kC, kC);
  Line(painter, 8 + kC, kC, 8 + 2 * kC, 0);
  Line(painter, 8 + 2 * kC, 0, w - 1, 0);
  Arc(painter, w - 1, 1, Corner::UpperRight);
  Line(painter, w, kC - 1, w, kC);
}

void Shape::DrawNextConnection(gui::Painter& painter, int w, int x, int y) const {
  // Called before the offset below exists, because it translates by x and y itself and would
  // otherwise be shifted twice. It is f + 1 units high, so its bottom meets the tab at y kC when
  // `BlockEdgeHeightUnitCount` is 1.
  DrawDownEdge(painter, w, kC - Const::BlockEdgeHeightUnitCount, x, y);
  const Offset offset(painter, x, y);
  painter.SetPen(brush_);
  // The tab repeats the notch of `DrawPrevConnection` one kC lower, narrowing from x 4..12 to
  // 6..10 when kC is 2; changing one without the other would break the fit.
  Triangle(painter, {4, kC}, {4 + kC, 2 * kC}, {4 + kC, kC});
  painter.FillRect(R(4 + kC, kC, 8 + kC, 2 * kC));
  Triangle(painter, {8 + kC, kC}, {8 + kC, 2 * kC}, {8 + 2 * kC, kC});
  if (!drawBorder_) return;
  // Hides the bottom outline where the tab hangs from the edge.
  painter.SetPen(brush_, penWidth_);
  Line(painter, 4, kC, 8 + 2 * kC, kC);
  painter.SetPen(pen_, penWidth_);
  Line(painter, 4, kC, 4 + kC, 2 * kC);
  Line(painter, 4 + kC, 2 * kC, 8 + kC, 2 * kC);
  Line(painter, 8 + kC, 2 * kC, 8 + 2 * kC, kC);
}

void Shape::DrawRoundedBox(gui::Painter& painter, int w, int h, int x, int y) const {
  const Offset offset(painter, x, y);
  painter.SetPen(brush_);
  painter.FillRoundedRect(R(0, 0, w, h), kU);
  if (!drawBorder_) return;
  painter.SetPen(pen_, penWidth_);
  painter.StrokeRoundedRect(R(0, 0, w, h), kU);
}

// The two positions add up: left 2 with x 3 starts at unit 5. Fills only, whatever the border flag
// says.
void Shape::DrawRect(gui::Painter& painter, int left, int top, int width, int height, int x,
                     int y) const {
  const Offset offset(painter, x, y);
  painter.SetPen(brush_);
  painter.FillRect(R(left, top, left + width, top + height));
}

// Strokes even while the border is off, since the line is all there is to draw.
void Shape::DrawLine(gui::Painter& painter, int x1, int y1, int x2, int y2) const {
  painter.SetPen(pen_, penWidth_);
  Line(painter, x1, y1, x2, y2);
}

}  // namespace tovimar::ruz::blockly

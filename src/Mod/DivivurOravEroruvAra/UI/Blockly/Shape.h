#pragma once

#include "engine/gui/Color.h"

namespace tovimar::gui {
class Painter;
}

namespace tovimar::ruz::blockly {

/// Paints the pieces that every outline of the editor is made of. Arguments are grid units, with
/// y downward; each piece translates the painter by its offset and back. The edge and connection
/// pieces fill with the brush and then, while the border is on, stroke with the pen.
///
/// Statement blocks meet by a notch and a tab of one trapezoid: x 4..12 at the edge, 6..10 at
/// its floor, 2 units deep.
class Shape {
 public:
  void SetPen(gui::Color color, double width = 1) {
    pen_ = color;
    penWidth_ = width;
  }
  void SetBrush(gui::Color color) { brush_ = color; }
  void SetDrawBorder(bool drawBorder) { drawBorder_ = drawBorder; }
  bool IsDrawBorder() const { return drawBorder_; }

  void DrawUpEdge(gui::Painter& painter, int width, int fillHeight = 0, int x = 0, int y = 0) const;
  void DrawDownEdge(gui::Painter& painter, int width, int fillHeight = 0, int x = 0,
                    int y = 0) const;
  void DrawLeftEdge(gui::Painter& painter, int height, int fillWidth = 0, int x = 0,
                    int y = 0) const;
  void DrawRightEdge(gui::Painter& painter, int height, int fillWidth = 0, int x = 0,
                     int y = 0) const;
  /// The top edge with the notch; `width` at least 13.
  void DrawPrevConnection(gui::Painter& painter, int width, int x = 0, int y = 0) const;
  /// The bottom edge with the tab below it; `width` at least 13.
  void DrawNextConnection(gui::Painter& painter, int width, int x = 0, int y = 0) const;
  /// A box with corners of radius 1, filled and, while the border is on, outlined: what the four
  /// edges draw together, in two strokes of the painter.
  void DrawRoundedBox(gui::Painter& painter, int width, int height, int x = 0, int y = 0) const;
  void DrawRect(gui::Painter& painter, int left, int top, int width, int height, int x = 0,
                int y = 0) const;
  void DrawLine(gui::Painter& painter, int x1, int y1, int x2, int y2) const;

 private:
  gui::Color pen_ = gui::kWhite;
  double penWidth_ = 1;
  gui::Color brush_ = gui::kWhite;
  bool drawBorder_ = true;
};

/// The one shape that the editor's parts share while they draw.
Shape& SharedShape();

}  // namespace tovimar::ruz::blockly

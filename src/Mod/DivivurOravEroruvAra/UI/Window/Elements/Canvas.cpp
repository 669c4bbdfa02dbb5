/*
 * Sets up an element that takes its parent's full size and paints a fixed line over its
 * background.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Canvas.h"

#include "engine/gui/Painter.h"

namespace tovimar::ruz::ui {
namespace {

constexpr double kPenWidth = 3;
constexpr gui::Point kDiagonal{100, 100};

const BaseStyle& CanvasStyle() {
  static const BaseStyle style{
      StyleRecord::ParseString("display: inline-block; width: 100%; height: 100%")};
  return style;
}

}  // namespace

Canvas::Canvas() : Element("Canvas", &CanvasStyle()) {}

void Canvas::RenderContent(gui::Painter& painter) {
  const gui::Point corner = GetContentGeometry().Position();
  painter.SetPen(gui::kBlack, kPenWidth);
  // The line has a fixed length: from a corner at (10, 10) it ends at (110, 110), whatever the
  // canvas's size.
  painter.DrawLine(corner, corner + kDiagonal);
}

}  // namespace tovimar::ruz::ui

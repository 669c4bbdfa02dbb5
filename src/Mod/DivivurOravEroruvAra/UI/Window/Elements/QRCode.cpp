/*
 * Encodes the `url` text into a square grid and paints its dark cells in a single fill. Init and a
 * change of `url` both go through GenerateQRCode, which stores the grid, so painting only scales
 * what is there and a resized box needs no new encoding.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/QRCode.h"

#include <utility>
#include <vector>

#include "engine/gui/Painter.h"

namespace tovimar::ruz::ui {
namespace {

const BaseStyle& QRCodeStyle() {
  static const BaseStyle style{
      StyleRecord::ParseString("display: inline-block; width: 200px; height: 200px")};
  return style;
}

}  // namespace

QRCode::QRCode() : Element("QRCode", &QRCodeStyle()) {}

Element* QRCode::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  InitElement(xmlNode, window, parent);
  GenerateQRCode(GetAttrStringValue("url"));
  return this;
}

void QRCode::GenerateQRCode(const std::optional<std::string>& text) {
  // The default stands in for a missing text only; an empty string is encoded as it is.
  auto code = gui::QrCode::Encode(text.value_or("ToviMar"));
  if (!code) return;
  code_ = *std::move(code);
  Invalidate();
}

void QRCode::RenderContent(gui::Painter& painter) {
  if (!code_) return;
  const gui::Rect content = GetContentGeometry();
  // Taken from the width alone: a box 210 wide with a code of 21 cells a side gives cells of 10,
  // whatever its height.
  const double size = content.width / code_->Side();
  const auto corner = [&](int column, int row) {
    return content.Position() + gui::Point{column * size, row * size};
  };

  // Filled one by one, squares at fractional positions would show light seams between them.
  std::vector<gui::Point> triangles;
  for (int row = 0; row < code_->Side(); ++row) {
    for (int column = 0; column < code_->Side(); ++column) {
      if (!code_->IsDark(column, row)) continue;
      const gui::Point first = corner(column, row);
      const gui::Point last = corner(column + 1, row + 1);
      // The two halves of a cell share the diagonal from `first` to `last`.
      triangles.insert(triangles.end(), {first, corner(column + 1, row), last,  //
                                         first, last, corner(column, row + 1)});
    }
  }
  painter.SetPen(GetColor());
  painter.FillTriangles(triangles);
}

void QRCode::OnAttrValueChange(std::string_view name, const Value&, const Value&) {
  if (name == "url") GenerateQRCode(GetAttrStringValue("url"));
}

}  // namespace tovimar::ruz::ui

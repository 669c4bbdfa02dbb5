/*
 * Checks a radio button when it is clicked, clears its rivals and draws it as discs laid on one
 * another. Inside a group, the group takes the value and marks its members; without one, the
 * button goes through the whole window itself. In both cases it then checks itself and reports its
 * value last, when the others are already settled.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Radio.h"

#include <algorithm>
#include <numbers>

#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/gui/Painter.h"

namespace tovimar::ruz::ui {
namespace {

constexpr gui::Color kDotColor = gui::Color::Rgb(0x666666);
constexpr gui::Color kHoverColor = gui::Color::Rgb(0xffffff, 0x33);
constexpr double kFullTurn = 2 * std::numbers::pi;

}  // namespace

Element* Radio::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  Choice::Init(xmlNode, window, parent);
  SetChecked(GetAttrBoolValue("checked"));
  return this;
}

void Radio::OnClick(MouseEvent& event) {
  event.Accept();
  if (IsDisabled()) return;
  if (const auto group = GetGroupElement()) {
    group->SetValue(GetValue());
  } else {
    UncheckNamesakes();
  }
  // Has to follow the clearing, which matches this button too.
  SetChecked(true);
  Choice::OnClick(event);
  ReportChange(GetValue());
}

void Radio::UncheckNamesakes() {
  if (!GetWindow()) return;
  // Radios without a `name` share the empty one and so exclude each other.
  ForEachChoice(*GetWindow(), [this, name = GetAttrStringValue("name", "")](Choice& other) {
    if (other.GetName() == GetName() && other.GetAttrStringValue("name", "") == name) {
      other.SetChecked(false);
    }
  });
}

void Radio::RenderContent(gui::Painter& painter) {
  const gui::Rect box = GetContentGeometry();
  // A box of 20 by 16 gives a radius of 8, with the disc against the left edge.
  const double radius = std::min(box.width, box.height) / 2;
  const gui::Point center = box.Position() + gui::Point{radius, radius};
  const auto disc = [&](gui::Color color, double inset) {
    painter.SetPen(color);
    painter.FillSector(center, radius - inset, 0, kFullTurn);
  };

  disc(kFrameColor, 0);
  disc(kFaceColor, kFrameWidth);
  // With a radius of 8, the frame reaches 8, the face 6 and the dot 5.
  if (IsChecked()) disc(kDotColor, kFrameWidth + 1);
  if (!IsHover()) return;
  painter.SetPen(kHoverColor);
  painter.StrokeArc(center, radius, 0, kFullTurn);
}

}  // namespace tovimar::ruz::ui

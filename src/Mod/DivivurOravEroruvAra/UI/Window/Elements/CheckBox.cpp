/*
 * Toggles a box on a click, tells its group, if any, and paints the frame, face and tick.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/CheckBox.h"

#include <cmath>

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/CheckBoxGroup.h"
#include "engine/gui/Painter.h"

namespace tovimar::ruz::ui {

void CheckBox::OnClick(MouseEvent& event) {
  event.Accept();
  if (IsDisabled()) return;
  // The state flips before the page's handler runs, so the handler sees the new one; the group's
  // list changes only afterwards.
  SetChecked(!IsChecked());
  Choice::OnClick(event);

  const auto group = std::static_pointer_cast<CheckBoxGroup>(GetGroupElement());
  if (!group) return;
  const Value value = GetAttrValue("value", "");
  IsChecked() ? group->AddCheckedValue(value) : group->RemoveCheckedValue(value);
}

void CheckBox::RenderContent(gui::Painter& painter) {
  const gui::Rect face = GetContentGeometry().Grown(-kFrameWidth);
  painter.SetPen(kFrameColor);
  painter.FillRect(GetContentGeometry());
  painter.SetPen(kFaceColor);
  painter.FillRect(face);
  if (!IsChecked()) return;

  // On a 16 by 16 face at the origin the tick runs from (4, 8) through (8, 12) to (12, 4).
  const auto quarters = [&face](double x, double y) {
    return gui::Point{std::ceil(face.x + face.width * x / 4),
                      std::ceil(face.y + face.height * y / 4)};
  };
  painter.SetPen(kFrameColor, 2);
  painter.DrawLine(quarters(1, 2), quarters(2, 3));
  painter.DrawLine(quarters(2, 3), quarters(3, 1));
}

}  // namespace tovimar::ruz::ui

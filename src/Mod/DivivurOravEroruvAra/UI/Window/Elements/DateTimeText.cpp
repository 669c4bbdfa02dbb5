/*
 * Writes the current local time in the format of the `fmt` attribute and asks for a repaint when
 * the next second begins, so the clock ticks without a timer of its own.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/DateTimeText.h"

#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Time.h"

namespace tovimar::ruz::ui {

std::string DateTimeText::GetText() const {
  return FormatTime(GetAttrStringValue("fmt", "%H:%M"), ToLocalTime(UnixTime()));
}

void DateTimeText::RenderContent(gui::Painter& painter) {
  painter.SetFont(GetFont());
  painter.SetPen(GetColor());
  painter.DrawText(GetContentGeometry().Position(), GetText());
  // At 250 ms past a second the remainder is 250, so the repaint is due 750 ms later, just as the
  // next second starts.
  Use<gui::Screen>().InvalidateAfter(1s - std::chrono::milliseconds(UnixMilliseconds() % 1000));
}

std::optional<gui::Control> DateTimeText::DescribeControl() const {
  return gui::Control{.kind = gui::Control::Kind::Text, .label = GetText()};
}

void DateTimeText::OnUpdateLayout() {
  const Extents fixed = GetLayout().GetFixedWidthHeight();
  GetLayout().SetWidthHeight({fixed.width.value_or(gui::TextWidth(GetText(), GetFont())),
                              fixed.height.value_or(GetLineHeight())});
}

}  // namespace tovimar::ruz::ui

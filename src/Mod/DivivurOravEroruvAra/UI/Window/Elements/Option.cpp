/*
 * Keeps the value and label of one row and draws the label cut to the row's width. The attributes
 * are read once, at Init, and each layout shortens the stored label afresh. The press, not the
 * click, chooses the row: it is handed to the Select two levels up, with the mouse captured until
 * the release.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Option.h"

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Text.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Select.h"
#include "engine/gui/Painter.h"

namespace tovimar::ruz::ui {
namespace {

const BaseStyle& OptionStyle() {
  static const BaseStyle style{StyleRecord::ParseString("width: 100%")};
  return style;
}

}  // namespace

Option::Option() : Element("Option", &OptionStyle()) {}

Element* Option::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  InitElement(xmlNode, window, parent);
  value_ = GetAttrStringValue("value", "");
  // Without a `label` the text inside the node is shown; a missing `value` stays empty and does
  // not fall back to the label.
  label_ = GetAttrStringValue("label", GetInnerText());
  return this;
}

void Option::OnUpdateLayout() {
  const gui::Font font = GetFont();
  const Edges insets = GetLayout().GetInsets();
  const Extents fixed = GetLayout().GetFixedWidthHeight();
  const double labelWidth = gui::TextWidth(label_, font);
  const double width = fixed.width.value_or(labelWidth + insets.left + insets.right);
  // A fixed width of 100 with insets of 4 on either side leaves 92 for the text. Without a fixed
  // width the row is as wide as the label needs.
  text_ = Text::Shorten(label_, font, width - insets.left - insets.right, GetStyle()->ellipsis);
  GetLayout().SetWidthHeight(
      {width, fixed.height.value_or(GetLineHeight() + insets.top + insets.bottom)});
}

void Option::RenderContent(gui::Painter& painter) {
  const gui::Font font = GetFont();
  painter.SetFont(font);
  painter.SetPen(GetColor());
  painter.DrawText(
      GetContentGeometry().Position() + gui::Point{0, (GetLineHeight() - font.LineBoxHeight()) / 2},
      text_);
}

std::optional<gui::Control> Option::DescribeControl() const {
  return gui::Control{.kind = gui::Control::Kind::Button, .label = label_};
}

void Option::OnMouseDown(MouseEvent& event) {
  Element::OnMouseDown(event);
  event.Accept();
  const Element* listBox = GetParentElement();
  // A row that does not sit in the list box of a Select takes the press and does nothing more.
  auto* select = listBox ? dynamic_cast<Select*>(listBox->GetParentElement()) : nullptr;
  if (!select) return;
  // The list is gone by the release, which must not click what lay beneath.
  CaptureMouse();
  // Comes last, since it runs handlers that may close the window.
  select->OnSelect(*this);
}

void Option::OnMouseUp(MouseEvent& event) {
  ReleaseMouseCapture();
  Element::OnMouseUp(event);
  event.Accept();
}

}  // namespace tovimar::ruz::ui

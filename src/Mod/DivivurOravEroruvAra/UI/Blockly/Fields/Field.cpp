/*
 * Measures, draws and saves the parts of a row that take no block. Sizes are counted in grid units
 * and text is placed in pixels, so the drawing code converts between the two. An ordinary field
 * shows its label in a rounded box and writes its value, whereas a message text draws its value
 * with no box and a gap only takes up width.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Fields/Field.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Helper.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Shape.h"
#include "engine/gui/Painter.h"

namespace tovimar::ruz::blockly {

namespace {

void DrawText(gui::Painter& painter, const std::string& color, gui::Point at, int boxHeight,
              const std::string& text) {
  painter.SetPen(gui::Color::Parse(color).value_or(gui::kBlack));
  painter.SetFont(gui::Font::Parse(Const::Font));
  // Centres the line vertically: in a box 24 pixels high the text starts (24 - 16) / 2 = 4 pixels
  // down.
  painter.DrawText({at.x, at.y + (boxHeight - Const::SingleLineTextHeight) / 2.0}, text);
}

}  // namespace

Field::Field() { SetColor("#000000"); }

void Field::Init(Block* block, const BlockArgument* option) {
  BlockInputField::Init(block, option);
}

void Field::Render(gui::Painter& painter) { RenderContent(painter); }

void Field::RenderContent(gui::Painter& painter) {
  const gui::Point offset = GetOffset();
  const int x = static_cast<int>(offset.x) / Const::UnitSize;
  const int y = static_cast<int>(offset.y) / Const::UnitSize;
  const int w = widthUnitCount;
  const int h = heightUnitCount;
  Shape& shape = SharedShape();
  shape.SetBrush(gui::Color::Parse(GetBackgroundColor()).value_or(gui::kWhite));
  // The shape is shared with other parts, so the border is switched off for this box only and
  // switched on again afterwards.
  shape.SetDrawBorder(false);
  shape.DrawRoundedBox(painter, w, h, x, y);
  shape.SetDrawBorder(true);
  // The 4 pixels are one unit, the left one of the two edge units that UpdateWidthHeightUnitCount
  // adds to the text.
  DrawText(painter, GetColor(), {offset.x + 4, offset.y}, Height(), GetLabel());
}

Measure Field::UpdateWidthHeightUnitCount() {
  const int text = GetTextWidthUnitCount(GetLabel()) + 2 * Const::BlockEdgeWidthUnitCount;
  // A text of 3 units needs 5 with its edges and is widened to 6; one of 120 is cut back to 100.
  const int width =
      std::clamp(text, Const::MinTextShowWidthUnitCount, Const::MaxTextShowWidthUnitCount);
  return Measure::Box(EditWidth(width), Const::LineHeightUnitCount);
}

std::string Field::GetValueAsString() const { return "\"" + GetValue() + "\""; }

void Field::WriteXml(Helper::XmlSink& sink) const {
  sink.Open("Field");
  sink.Attribute("name", GetName());
  sink.Attribute("label", GetLabel());
  sink.Attribute("value", GetValue());
  sink.Close();
}

// Restores label and value as they were saved; the name that WriteXml also stores is not read
// here.
void Field::LoadFromXmlNode(const xml::Node& node) {
  SetLabel(node.attr["label"].TextOr());
  SetValue(node.attr["value"].TextOr());
}

FieldLabel::FieldLabel() {
  SetColor("#ffffff");
  SetBackgroundColor("#ffffff00");
}

void FieldLabel::RenderContent(gui::Painter& painter) {
  const gui::Point offset = GetOffset();
  DrawText(painter, GetColor(), offset, Height(), GetValue());
}

Measure FieldLabel::UpdateWidthHeightUnitCount() {
  // No edge units and no limits, since the text is drawn from the very left without a box.
  return Measure::Box(GetTextWidthUnitCount(GetValue()), Const::LineHeightUnitCount);
}

Measure FieldSpace::UpdateWidthHeightUnitCount() {
  // The zero height means that a gap asks for no room of its own in that direction.
  return Measure::Box(Const::FieldSpaceWidthUnitCount, 0);
}

}  // namespace tovimar::ruz::blockly

/*
 * Cuts the buffer's text into wrapped lines and works out from that table where a position, a
 * point or a row lies. Wrap rebuilds the table through OnReset, OnTextEdited and
 * OnAfterUpdateLayout. Drawing, scrolling and moving up or down read it, so it has to match the
 * buffer before they run. Its positions count characters, while the byte fields let a line be cut
 * out without counting again.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextArea.h"

#include <algorithm>
#include <cmath>

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/ScrollBar.h"
#include "engine/data/Utf8.h"
#include "engine/gui/Painter.h"
#include "engine/runtime/State.h"
#include "host/ui/EditBoxStyle.h"

namespace tovimar::ruz::ui {
namespace {

const BaseStyle& TextAreaStyle() {
  static const BaseStyle style{StyleRecord::ParseString(
      "border-width: 1px; border-color: #cccccc; color: #000000; height: 50px; width: 120px;"
      "padding: 2px 4px; overflow-y: scroll; font-size: 14px; background-color: #ffffff")};
  return style;
}

}  // namespace

TextArea::TextArea() : TextEditor("TextArea", &TextAreaStyle()) {}

// Reset reads the `value` attribute, so the element must be set up first. Reset itself reports
// nothing, hence the report of a starting text here.
Element* TextArea::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  Element::Init(xmlNode, window, parent);
  Reset();
  if (GetBuffer().Length() > 0) ReportChange(GetValue());
  return this;
}

// Lines.

void TextArea::OnAfterUpdateLayout() {
  const double before = wrapWidth_;
  UpdateLineInfo();
  // A layout that leaves the width alone must not pull the view back to the cursor, since the
  // person may have scrolled away.
  if (wrapWidth_ != before && IsFocus()) ScrollToCursor();
}

void TextArea::UpdateLineInfo() {
  const double barWidth = GetScrollBarWidth();
  Wrap();
  // The bar came or went, and with it the room that it takes.
  if (GetScrollBarWidth() != barWidth) Wrap();
}

void TextArea::Wrap() {
  const gui::Rect box = GetContentGeometry();
  wrapWidth_ = box.width - GetScrollBarWidth();
  lines_.clear();
  // Even with no room there is one empty line, since lines_ is indexed with the cursor's line.
  if (wrapWidth_ <= 0 || box.height <= 0) {
    lines_.emplace_back();
    return;
  }

  const gui::Font font = GetFont();
  const std::string_view text = GetBuffer().Text();
  // Each round takes the text up to a line feed, and the increments then step over it. The bound
  // is `<=` so that an empty text, or one that ends in a line feed, still gets its empty last
  // line. With room for two characters, "abc", a line feed and "d" give lines that begin at 0, 2
  // and 4.
  for (std::size_t position = 0, byte = 0; byte <= text.size(); ++position, ++byte) {
    std::string_view rest = text.substr(byte, text.find('\n', byte) - byte);
    do {
      std::string_view piece = gui::FitText(rest, font, wrapWidth_);
      // At least one character must go, however narrow the box, or the loop would never end.
      if (piece.empty()) piece = utf8::Sub(rest, 0, 1);
      lines_.push_back({position, utf8::Length(piece), byte, piece.size()});
      position += lines_.back().length;
      byte += piece.size();
      rest.remove_prefix(piece.size());
    } while (!rest.empty());
  }

  GetLayout().SetRealContentWidthHeight(
      {wrapWidth_, static_cast<double>(lines_.size()) * GetLineHeight()});
  // Called on Element by name, because this class overrides it to do nothing.
  Element::OnRealContentSizeChange();
}

// The index of the first line that begins after the position is the number, from 1, of the line
// wanted. With lines beginning at 0, 2 and 4, position 3 gives 2.
std::size_t TextArea::GetLineByAt(std::size_t position) const {
  return static_cast<std::size_t>(std::ranges::upper_bound(lines_, position, {}, &Line::begin) -
                                  lines_.begin());
}

std::string_view TextArea::GetLineText(std::size_t line) const {
  if (line < 1 || line > lines_.size()) return {};
  const Line& found = lines_[line - 1];
  return std::string_view(GetBuffer().Text()).substr(found.byteBegin, found.byteLength);
}

double TextArea::OffsetOf(std::size_t line, std::size_t position) const {
  const std::size_t count = position - std::min(position, lines_[line - 1].begin);
  return gui::TextWidth(utf8::Sub(GetLineText(line), 0, count), GetFont());
}

std::size_t TextArea::GetAtByPos(gui::Point point) const {
  const double row = std::max(1.0, std::ceil((point.y + GetScrollBarValue()) / GetLineHeight()));
  if (row > static_cast<double>(lines_.size())) return GetBuffer().Length();
  const auto line = static_cast<std::size_t>(row);
  return lines_[line - 1].begin + utf8::Length(gui::FitText(GetLineText(line), GetFont(), point.x));
}

// Scrolling.

double TextArea::GetScrollBarWidth() const {
  const auto& bar = GetVerticalScrollBar();
  if (!bar || !bar->GetVisible()) return 0;
  // From the style, since the bar's own layout may still be to come.
  return bar->GetStyle()->width.Pixels().value_or(ScrollBar::kDefaultWidth);
}

void TextArea::SetScrollBarValue(double value) {
  if (const auto bar = GetVerticalScrollBar()) bar->ScrollTo(value);
}

void TextArea::ScrollToCursor() {
  const double bottom = static_cast<double>(GetCursorLine()) * GetLineHeight();
  const double height = GetContentGeometry().height;
  const double value = bottom > height ? bottom - height : GetScrollBarValue();
  SetScrollBarValue(std::min(value, bottom - GetLineHeight()));
}

// Editing.

bool TextArea::CheckInputText(std::string& piece) const {
  std::erase(piece, '\r');
  return true;
}

void TextArea::RunShortcut(gui::Shortcut shortcut) {
  if (shortcut == gui::Shortcut::MoveToPreviousLine) return MoveToLine(GetCursorLine() - 1);
  if (shortcut == gui::Shortcut::MoveToNextLine) return MoveToLine(GetCursorLine() + 1);
  TextEditor::RunShortcut(shortcut);
}

void TextArea::MoveToLine(std::size_t line) {
  if (line < 1 || line > lines_.size()) return;
  const std::size_t column = GetBuffer().Cursor() - lines_[GetCursorLine() - 1].begin;
  Buffer().SetCursor(lines_[line - 1].begin + std::min(column, lines_[line - 1].length));
  Invalidate();
}

void TextArea::ExtendSelection(int step) {
  const std::size_t cursor = GetBuffer().Cursor();
  // Without a selection, an empty one starts at the cursor, which itself stays put. The left end
  // stops at 0 here, the right one in Select.
  const auto [anchor, moving] =
      GetBuffer().GetSelection().value_or(TextBuffer::Selection{cursor, cursor});
  Buffer().Select(anchor, step > 0 ? moving + 1 : moving - (moving > 0));
}

void TextArea::SelectTo(std::size_t position, const MouseEvent& event) {
  // The cursor still stands where the button went down, so it is the anchor for the whole drag.
  if (event.IsLeftButton() && event.IsMove()) Buffer().Select(GetBuffer().Cursor(), position);
}

// Drawing.

gui::Rect TextArea::RowOf(std::size_t line) const {
  const gui::Rect box = GetContentGeometry();
  const double height = GetLineHeight();
  return {box.x, box.y + static_cast<double>(line - 1) * height, box.width, height};
}

void TextArea::RenderContent(gui::Painter& painter) {
  const gui::Point scroll = GetScrollPos();
  const auto saved = painter.Saved();
  // Clipped before the shift, or the clip would move along with the text.
  if (GetLayout().IsOverflow()) painter.Clip(GetContentGeometry());
  painter.Translate(-scroll);
  painter.SetFont(GetFont());

  if (IsFocus() && !IsReadOnly()) {
    painter.SetPen(Use<host::EditBoxStyle>().currentLine);
    painter.FillRect(RowOf(GetCursorLine()));
  }
  const auto first = static_cast<std::size_t>(scroll.y / std::max(1.0, GetLineHeight())) + 1;
  const double bottom = GetContentGeometry().Bottom() + scroll.y;
  for (std::size_t line = first; line <= lines_.size(); ++line) {
    if (GetLayout().IsOverflow() && RowOf(line).y >= bottom) break;
    RenderLine(painter, line);
  }

  const std::size_t line = GetCursorLine();
  const gui::Rect row = RowOf(line);
  RenderCursor(painter, {row.x + OffsetOf(line, GetBuffer().Cursor()), row.y, 1, row.height},
               scroll);
}

void TextArea::RenderLine(gui::Painter& painter, std::size_t line) const {
  const gui::Rect row = RowOf(line);
  if (const auto& selection = GetBuffer().GetSelection()) {
    // On a line outside the selection both ends fall on the same offset, so the rectangle has no
    // width.
    const double begin = OffsetOf(line, selection->Begin());
    painter.SetPen(kSelectionColor);
    painter.FillRect({row.x + begin, row.y, OffsetOf(line, selection->End()) - begin, row.height});
  }
  painter.SetPen(GetColor());
  painter.DrawText({row.x, TextTop(row)}, GetLineText(line));
}

std::optional<gui::Control> TextArea::DescribeControl() const {
  return gui::Control{
      .kind = gui::Control::Kind::Field, .value = GetBuffer().Text(), .enabled = !IsReadOnly()};
}

}  // namespace tovimar::ruz::ui

/*
 * Draws and edits one line of text, with a sideways scroll offset that keeps the cursor in the
 * box. Measuring and hit testing both work on the shown text, so a password is measured by its
 * asterisks. The width of the text is remembered between edits, because only the difference tells
 * how far a deletion may scroll back. A cursor move in a box without width is put off until a
 * layout gives it one.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Input.h"

#include <algorithm>
#include <utility>

#include "engine/data/Utf8.h"
#include "engine/gui/Painter.h"
#include "engine/runtime/State.h"
#include "host/ui/EditBoxStyle.h"

namespace tovimar::ruz::ui {
namespace {

constexpr double kCursorWidth = 1;

const BaseStyle& InputStyle() {
  static const BaseStyle style{StyleRecord::ParseString(
      "display: inline-size; border-width: 1px; border-color: #cccccc; color: #000000;"
      "height: 30px; width: 120px; padding: 2px 4px; background-color: #ffffff; font-size: 14px")};
  return style;
}

}  // namespace

Input::Input() : TextEditor("Input", &InputStyle()) {}

Element* Input::Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) {
  InitElement(xmlNode, window, parent);
  Reset();
  return this;
}

std::string Input::GetText() const {
  // One asterisk for each position in the buffer, so a cursor position means the same in the
  // masked text.
  return IsPassword() ? std::string(GetBuffer().Length(), '*') : GetBuffer().Text();
}

bool Input::CheckInputText(std::string& piece) const {
  // Looks at the new piece alone: "1.5" passes and "-1" is refused.
  return GetAttr()["type"] != "number" ||
         piece.find_first_not_of("0123456789.") == std::string::npos;
}

void Input::handleReturn() { CallAttrFunction("onkeydown.enter", {GetValue()}); }

bool Input::handleEscape() {
  if (!GetAttr().Contains("onkeydown.esc")) return false;
  CallAttrFunction("onkeydown.esc", {GetValue()});
  return true;
}

// The selection is never empty: it always holds the character at its moving end.

void Input::SelectThrough(std::size_t position) {
  const std::size_t cursor = GetBuffer().Cursor();
  // With the cursor at 2, position 4 selects from 2 to 5 and so takes in character 4, while
  // position 1 selects from 2 back to 1.
  Buffer().Select(cursor, position < cursor ? position : position + 1);
  if (GetSelectedText().empty()) ClearSelected();
}

void Input::ExtendSelection(int step) {
  const TextBuffer& buffer = GetBuffer();
  if (buffer.Length() == 0) return;

  // The character at the moving end. With the cursor at 3, a step of 1 starts from 2 and takes
  // character 3; a step of -1 starts from 3 and takes character 2. It is signed because it can be
  // -1 at the start of the text.
  auto character = static_cast<std::int64_t>(buffer.Cursor()) - (step > 0);
  if (const auto& selection = buffer.GetSelection()) {
    // An anchor of 2 with the moving end at 5 means character 4; with the moving end at 1 it means
    // character 1.
    character =
        static_cast<std::int64_t>(selection->moving) - (selection->moving > selection->anchor);
  }
  const auto last = static_cast<std::int64_t>(buffer.Length()) - 1;
  SelectThrough(static_cast<std::size_t>(std::clamp<std::int64_t>(character + step, 0, last)));
}

// Geometry.

double Input::OffsetOf(std::size_t position) const {
  return gui::TextWidth(utf8::Sub(GetText(), 0, position), GetFont());
}

std::size_t Input::GetAtByPos(gui::Point point) const {
  // The text begins scrollX_ to the left of the box, so that much is added to the width it is
  // fitted into.
  return utf8::Length(gui::FitText(GetText(), GetFont(), scrollX_ + point.x));
}

void Input::OnReset() {
  scrollX_ = 0;
  textWidth_ = OffsetOf(GetBuffer().Length());
}

/// What is deleted makes room for the text that is hidden on the left.
void Input::OnTextEdited() {
  // Text that shrinks from 300 to 280 takes a scroll of 50 back to 30; text that grows leaves the
  // scroll alone.
  const double before = std::exchange(textWidth_, OffsetOf(GetBuffer().Length()));
  if (textWidth_ < before) scrollX_ = std::max(0.0, scrollX_ - (before - textWidth_));
}

void Input::ScrollToCursor() {
  const double maxX = GetContentGeometry().width - kCursorWidth;
  // With no room even for the cursor, the bounds of the clamp below would be the wrong way round.
  scrollIsDue_ = maxX < 0;
  if (scrollIsDue_) return;
  const double cursor = OffsetOf(GetBuffer().Cursor());
  // With maxX 100 and the cursor at 250, a scroll of 0 becomes 150 and one of 300 becomes 250;
  // anything between stays.
  scrollX_ = std::clamp(scrollX_, cursor - maxX, cursor);
}

void Input::OnAfterUpdateLayout() {
  textWidth_ = OffsetOf(GetBuffer().Length());
  if (scrollIsDue_) ScrollToCursor();
}

void Input::RenderContent(gui::Painter& painter) {
  const gui::Rect box = GetContentGeometry();
  const TextBuffer& buffer = GetBuffer();
  const auto span = [&](double from, double width) {
    return gui::Rect{box.x + from - scrollX_, box.y, width, box.height};
  };

  const auto saved = painter.Saved();
  painter.Clip(box);
  if (const auto& selection = buffer.GetSelection()) {
    const double begin = OffsetOf(selection->Begin());
    painter.SetPen(kSelectionColor);
    painter.FillRect(span(begin, OffsetOf(selection->End()) - begin));
  }

  // The prompt goes as soon as the box has the focus, even while it is still empty.
  const bool prompts = buffer.Length() == 0 && !IsFocus();
  painter.SetFont(GetFont());
  painter.SetPen(prompts ? Use<host::EditBoxStyle>().placeholder : GetColor());
  painter.DrawText({box.x - scrollX_, TextTop(box)},
                   prompts ? GetAttrStringValue("placeholder", "") : GetText());
  if (!IsReadOnly()) RenderCursor(painter, span(OffsetOf(buffer.Cursor()), kCursorWidth), {});
}

std::optional<gui::Control> Input::DescribeControl() const {
  return gui::Control{.kind = gui::Control::Kind::Field,
                      .label = GetAttrStringValue("placeholder", ""),
                      .value = GetText(),
                      .enabled = !IsReadOnly()};
}

}  // namespace tovimar::ruz::ui

/*
 * Turns keys, shortcuts, clipboard and mouse into edits of the buffer, and then brings the rest in
 * line with it. An edit is followed by UpdateValue, which has the subclass arrange the text,
 * scrolls, stores the `value` attribute and reports the change, or does nothing if the text is the
 * same. Reset goes the other way, from the attribute to the buffer. A drag starts in OnMouseDown
 * and lasts until the button goes up or the pointer is seen outside the element.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextEditor.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/gui/Clipboard.h"
#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Time.h"

namespace tovimar::ruz::ui {
namespace {

using gui::Shortcut;

/// The cursor is on for this many frames, and then off for as long.
constexpr int kCursorShowHideMaxTickCount = 30;
// Made a Duration before the division, since 30 / 60 in whole seconds would be 0. A phase lasts
// half a second.
constexpr Duration kBlinkPhase = Duration(std::chrono::seconds(kCursorShowHideMaxTickCount)) / 60;

std::size_t ToPosition(std::int64_t position) {
  // A negative number cast as it is would become huge, and the buffer would take it as the end.
  return static_cast<std::size_t>(std::max<std::int64_t>(position, 0));
}

}  // namespace

TextEditor::TextEditor(std::string_view name, const BaseStyle* baseStyle)
    : FormControl(name, baseStyle) {
  SetCanFocus(true);
}

// The value.

void TextEditor::Reset() {
  // This is a new buffer, so the cursor, the selection and the history start anew too.
  buffer_ = TextBuffer(GetAttrStringValue("value", ""));
  value_ = buffer_.Text();
  RestartBlink();
  OnReset();
}

void TextEditor::OnAttrValueChange(std::string_view name, const Value&, const Value&) {
  // Once UpdateValue has stored the text, the attribute equals the buffer. Only a differing value
  // may go on, because Reset throws the history away.
  if (name != "value" || GetAttrStringValue("value", "") == buffer_.Text()) return;
  Reset();
  StoreAttrValue("value", value_);
  ReportChange(GetValue());
}

void TextEditor::UpdateValue() {
  if (*value_.AsString() == buffer_.Text()) return;
  // The subclass goes first, since ScrollToCursor needs the lines of the new text. value_ is set
  // before the report, so that GetValue already gives the new text.
  OnTextEdited();
  ScrollToCursor();
  RestartBlink();
  value_ = buffer_.Text();
  StoreAttrValue("value", value_);
  ReportChange(GetValue());
}

// Editing.

std::string TextEditor::GetSelectedText() const {
  const auto& selection = buffer_.GetSelection();
  return selection ? std::string(buffer_.Between(selection->Begin(), selection->End())) : "";
}

void TextEditor::ClearSelected() {
  buffer_.ClearSelection();
  Invalidate();
}

void TextEditor::DeleteSelected() {
  // This has to be a copy, because ClearSelected empties the buffer's own.
  const auto selection = buffer_.GetSelection();
  if (!selection) return;
  ClearSelected();
  buffer_.Erase(selection->Begin(), selection->End());
  UpdateValue();
}

void TextEditor::InsertTextCmd(std::string text, std::optional<std::int64_t> startAt) {
  // A refused piece leaves the selection as it was. Otherwise the selection goes first, as a
  // history step of its own, and `startAt` counts in what remains.
  if (!CheckInputText(text)) return;
  DeleteSelected();
  buffer_.Insert(startAt ? ToPosition(*startAt - 1) : buffer_.Cursor(), text);
  UpdateValue();
}

void TextEditor::DeleteTextCmd(std::int64_t startAt, std::int64_t count) {
  if (count == 0) return;
  // From 3, a count of 2 ends at character 4, so positions 2 to 4 are erased.
  const std::int64_t endAt = startAt + count - 1;
  buffer_.Erase(ToPosition(std::min(startAt, endAt) - 1), ToPosition(std::max(startAt, endAt)));
  UpdateValue();
}

void TextEditor::DeleteSelectedOr(std::optional<std::size_t> position) {
  if (IsSelected()) return DeleteSelected();
  if (position) buffer_.Erase(*position, *position + 1);
  UpdateValue();
}

void TextEditor::AdjustCursorAt(std::int64_t offset) {
  buffer_.SetCursor(ToPosition(static_cast<std::int64_t>(buffer_.Cursor()) + offset));
  ScrollToCursor();
  Invalidate();
}

void TextEditor::MoveCursor(int step) {
  ClearSelected();
  RestartBlink();
  AdjustCursorAt(step);
}

void TextEditor::handleCopy() {
  if (IsSelected() && CanCopy()) Use<gui::Clipboard>().SetText(GetSelectedText());
}

// Keys.

void TextEditor::RunShortcut(Shortcut shortcut) {
  Invalidate();
  switch (shortcut) {
    case Shortcut::Undo:
      buffer_.Undo();
      return UpdateValue();
    case Shortcut::Redo:
      buffer_.Redo();
      return UpdateValue();
    case Shortcut::SelectAll:
      if (buffer_.Length() > 0) buffer_.Select(0, buffer_.Length());
      return;
    case Shortcut::Copy:
      return handleCopy();
    case Shortcut::Cut:
      handleCopy();
      return DeleteSelected();
    case Shortcut::Paste:
      return InsertTextCmd(Use<gui::Clipboard>().GetText());
    case Shortcut::Delete:
      return DeleteSelectedOr(buffer_.Cursor());
    case Shortcut::MoveToNextChar:
      return MoveCursor(1);
    case Shortcut::MoveToPreviousChar:
      return MoveCursor(-1);
    case Shortcut::SelectNextChar:
      return ExtendSelection(1);
    case Shortcut::SelectPreviousChar:
      return ExtendSelection(-1);
    default:
      return;
  }
}

void TextEditor::OnKeyDown(KeyEvent& event) {
  if (!TakesKeys()) return;
  event.Accept();
  if (event.GetKey() == gui::Key::Return) return handleReturn();
  if (event.GetKey() == gui::Key::Escape && handleEscape()) return;
  if (event.GetKey() != gui::Key::Backspace) return RunShortcut(event.GetShortcut());

  const std::size_t cursor = buffer_.Cursor();
  DeleteSelectedOr(cursor > 0 ? std::optional(cursor - 1) : std::nullopt);
}

void TextEditor::OnKey(KeyEvent& event) {
  if (!TakesKeys()) return;
  event.Accept();
  const std::string& typed = event.GetCommitString();
  // Control characters are not typed text. Without the cast, the first byte of a letter such as é
  // could be negative and fail the test.
  if (!typed.empty() && static_cast<unsigned char>(typed.front()) >= ' ') InsertTextCmd(typed);
}

// The mouse.

gui::Point TextEditor::GloablToContentGeometryPos(gui::Point onScreen) const {
  return GetRelPoint(onScreen) - GetLayout().GetContentOffset();
}

void TextEditor::OnMouseDown(MouseEvent& event) {
  event.Accept();
  // A press beside the thumb of the scroll bar comes up to here.
  const ElementPtr target = event.GetTarget();
  if (target && target->GetName() == "ScrollBar") return;

  FocusIn();
  ClearSelected();
  buffer_.SetCursor(GetAtByPos(GloablToContentGeometryPos(event.GetScreenPos())));
  RestartBlink();
  mouseDown_ = true;
  CaptureMouse();
}

void TextEditor::OnMouseMove(MouseEvent& event) {
  if (!mouseDown_) return;
  if (!IsContainPoint(event.GetScreenPos())) return EndDrag();
  SelectTo(GetAtByPos(GloablToContentGeometryPos(event.GetScreenPos())), event);
  Invalidate();
}

void TextEditor::OnMouseUp(MouseEvent&) { EndDrag(); }

void TextEditor::EndDrag() {
  mouseDown_ = false;
  ReleaseMouseCapture();
}

// The cursor.

void TextEditor::OnFocusIn() {
  RestartBlink();
  FormControl::OnFocusIn();
}

void TextEditor::RestartBlink() {
  blinkStart_ = Now();
  Invalidate();
}

// Counts the whole phases since the restart and shows the cursor on even ones: 0.7 s is phase 1,
// off, and 1.2 s is phase 2, on.
bool TextEditor::IsShowCursor() const { return (Now() - blinkStart_) / kBlinkPhase % 2 == 0; }

void TextEditor::RenderCursor(gui::Painter& painter, const gui::Rect& cursor, gui::Point scroll) {
  const auto native = IsFocus() ? GetWindow()->GetNativeWindow() : nullptr;
  if (!native || !native->HasFocus()) return;

  auto& screen = Use<gui::Screen>();
  // Asked for while the cursor is off too, or nothing here would bring it back. At 0.7 s the next
  // change is 0.5 - 0.2 = 0.3 s away.
  screen.InvalidateAfter(kBlinkPhase - (Now() - blinkStart_) % kBlinkPhase);
  // The painter is shifted by the scroll, so the place on the screen has to take that into
  // account.
  screen.SetCaret(native->ToScreen(cursor.Moved(GetWindowPos() - GetPosition() - scroll)));
  if (!IsShowCursor()) return;
  painter.SetPen(GetStyle().GetCaretColor().value_or(GetColor()));
  painter.FillRect(cursor);
}

double TextEditor::TextTop(const gui::Rect& row) const {
  return row.y + (row.height - GetFont().LineBoxHeight()) / 2;
}

}  // namespace tovimar::ruz::ui

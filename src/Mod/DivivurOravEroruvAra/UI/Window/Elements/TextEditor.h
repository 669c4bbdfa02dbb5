#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/FormControl.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextBuffer.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz::ui {

/// What `input` and `textarea` share: the value, the editing keys, the clipboard, the mouse and the
/// blinking cursor. A subclass arranges and draws the text. Positions are those of TextBuffer,
/// while a `startAt` is the index of a character, from 1.
class TextEditor : public FormControl {
 public:
  Value GetValue() const override { return value_; }
  const TextBuffer& GetBuffer() const { return buffer_; }
  bool IsReadOnly() const { return GetAttrBoolValue("readonly"); }
  /// The phase of the blink.
  bool IsShowCursor() const;

  bool IsSelected() const { return buffer_.GetSelection().has_value(); }
  std::string GetSelectedText() const;
  void ClearSelected();
  void DeleteSelected();

  /// Replaces the selection; without `startAt`, at the cursor.
  void InsertTextCmd(std::string text, std::optional<std::int64_t> startAt = std::nullopt);
  /// A negative count reaches backwards.
  void DeleteTextCmd(std::int64_t startAt, std::int64_t count);
  /// Moves the cursor and scrolls to it.
  void AdjustCursorAt(std::int64_t offset);
  /// Does what the shortcut's keys would, whether or not the editor has the focus.
  virtual void RunShortcut(gui::Shortcut shortcut);
  /// The position at a point, measured from the corner of the content box.
  virtual std::size_t GetAtByPos(gui::Point point) const = 0;
  gui::Point GloablToContentGeometryPos(gui::Point onScreen) const;

  void OnFocusIn() override;
  void OnKeyDown(KeyEvent& event) override;
  void OnKey(KeyEvent& event) override;
  void OnMouseDown(MouseEvent& event) override;
  void OnMouseMove(MouseEvent& event) override;
  void OnMouseUp(MouseEvent& event) override;
  void OnClick(MouseEvent&) override { FocusIn(); }

 protected:
  static constexpr gui::Color kSelectionColor = gui::Color::Rgb(0x3390ff);

  TextEditor(std::string_view name, const BaseStyle* baseStyle);

  TextBuffer& Buffer() { return buffer_; }
  /// Starts anew with the text of the `value` attribute, and tells nobody.
  void Reset();
  /// `cursor` is where the painter draws it, and `scroll` how far the painter is shifted.
  void RenderCursor(gui::Painter& painter, const gui::Rect& cursor, gui::Point scroll);
  /// The top of the font's line box, for text in the middle of `row`.
  double TextTop(const gui::Rect& row) const;
  void RestartBlink();

  void OnAttrValueChange(std::string_view name, const Value& value, const Value& old) override;

  /// May change a piece before it is inserted; false refuses it.
  virtual bool CheckInputText(std::string& piece) const = 0;
  virtual bool CanCopy() const { return true; }
  virtual void handleReturn() = 0;
  /// Esc; false leaves it to the box, which keeps it.
  virtual bool handleEscape() { return false; }
  /// One character to the right (1) or the left (-1).
  virtual void ExtendSelection(int step) = 0;
  /// The pointer is dragged over that position.
  virtual void SelectTo(std::size_t position, const MouseEvent& event) = 0;
  virtual void OnReset() = 0;
  virtual void OnTextEdited() = 0;
  virtual void ScrollToCursor() = 0;

 private:
  bool TakesTyping() const override { return !IsReadOnly(); }
  bool TakesKeys() const { return IsFocus() && TakesTyping(); }
  void handleCopy();
  void MoveCursor(int step);
  /// Without a selection, the character at `position` goes.
  void DeleteSelectedOr(std::optional<std::size_t> position);
  /// Follows an edit of the buffer.
  void UpdateValue();
  void EndDrag();

  TextBuffer buffer_;
  /// The text as it was last reported.
  Value value_ = "";
  Instant blinkStart_;
  bool mouseDown_ = false;
};

}  // namespace tovimar::ruz::ui

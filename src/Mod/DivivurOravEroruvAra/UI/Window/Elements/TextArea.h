#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextEditor.h"

namespace tovimar::ruz::ui {

/// Text of several lines, wrapped at the width of the box, which scrolls up and down.
class TextArea final : public TextEditor {
 public:
  TextArea();

  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;

  // Lines are the wrapped ones, counted from 1.
  std::size_t GetLineCount() const { return lines_.size(); }
  /// A position between two lines belongs to the lower.
  std::size_t GetLineByAt(std::size_t position) const;
  std::size_t GetCursorLine() const { return GetLineByAt(GetBuffer().Cursor()); }
  /// Without its line feed; empty when there is no such line.
  std::string_view GetLineText(std::size_t line) const;

  double GetScrollBarWidth() const;
  double GetScrollBarValue() const { return GetScrollPos().y; }
  void SetScrollBarValue(double value);

  void RunShortcut(gui::Shortcut shortcut) override;
  std::size_t GetAtByPos(gui::Point point) const override;
  /// The scroll bar follows the lines, not the children.
  void OnRealContentSizeChange() override {}
  void RenderContent(gui::Painter& painter) override;
  std::optional<gui::Control> DescribeControl() const override;

 private:
  /// Its characters, without the line feed that may follow them.
  struct Line {
    std::size_t begin = 0;
    std::size_t length = 0;
    std::size_t byteBegin = 0;
    std::size_t byteLength = 0;
  };

  void UpdateLineInfo();
  void Wrap();
  /// Keeps the cursor's column as far as that line allows.
  void MoveToLine(std::size_t line);
  /// The width of what lies in front of a position on a line.
  double OffsetOf(std::size_t line, std::size_t position) const;
  gui::Rect RowOf(std::size_t line) const;
  void RenderLine(gui::Painter& painter, std::size_t line) const;

  bool CheckInputText(std::string& piece) const override;
  void handleReturn() override { InsertTextCmd("\n"); }
  void ExtendSelection(int step) override;
  void SelectTo(std::size_t position, const MouseEvent& event) override;
  void OnReset() override { UpdateLineInfo(); }
  void OnTextEdited() override { UpdateLineInfo(); }
  void ScrollToCursor() override;
  void OnAfterUpdateLayout() override;

  /// Never empty.
  std::vector<Line> lines_{1};
  double wrapWidth_ = 0;
};

}  // namespace tovimar::ruz::ui

#pragma once

#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextEditor.h"

namespace tovimar::ruz::ui {

/// One line of text, which scrolls sideways. Its `type` may be "number" or "password".
class Input : public TextEditor {
 public:
  static constexpr gui::Color kPlaceholderColor = gui::Color::Rgb(0xa8a8a8);

  Input();

  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;

  /// What is shown: a password is masked.
  std::string GetText() const;
  double GetScrollX() const { return scrollX_; }
  std::size_t GetAtByPos(gui::Point point) const override;

  void RenderContent(gui::Painter& painter) override;
  std::optional<gui::Control> DescribeControl() const override;

 private:
  bool IsPassword() const { return GetAttr()["type"] == "password"; }
  /// The width of the shown text in front of a position.
  double OffsetOf(std::size_t position) const;
  /// From the cursor up to and including the character behind `position`.
  void SelectThrough(std::size_t position);

  bool CheckInputText(std::string& piece) const override;
  bool CanCopy() const override { return !IsPassword(); }
  void handleReturn() override;
  /// A box with "onkeydown.esc" hands Esc to it.
  bool handleEscape() override;
  void ExtendSelection(int step) override;
  void SelectTo(std::size_t position, const MouseEvent&) override { SelectThrough(position); }
  void OnReset() override;
  void OnTextEdited() override;
  void ScrollToCursor() override;
  void OnAfterUpdateLayout() override;

  double scrollX_ = 0;
  double textWidth_ = 0;
  /// The cursor moved while the box had no width.
  bool scrollIsDue_ = false;
};

}  // namespace tovimar::ruz::ui

#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Input.h"

// The tags that only pages have. Their looks are in assets/theme/theme.css.

namespace tovimar::app {

/// What is pressed by a click, or by Space or Return while it has the keyboard. While its attribute
/// `disabled` holds it ignores both, and the theme's class "disabled" applies.
class Pressable : public ruz::ui::Element {
 public:
  bool IsDisabled() const { return GetAttrBoolValue("disabled"); }
  bool IsCanFocus() const override { return !IsDisabled(); }
  /// Tab reaches it; a click leaves Space and Return to the world and the page's default button.
  bool TakesFocusOnPress() const override { return false; }
  /// Does nothing while it is disabled.
  void Press();

  void ApplyElementStyle() override;
  void OnMouseDown(ruz::ui::MouseEvent& event) override;
  void OnMouseUp(ruz::ui::MouseEvent& event) override;
  void OnMouseLeave() override;
  void OnKeyDown(ruz::ui::KeyEvent& event) override;

 protected:
  using Element::Element;

  virtual void OnPress() = 0;
  void OnAttrValueChange(std::string_view name, const Value& value, const Value& old) override;

 private:
  bool pressed_ = false;
};

/// `<button>`, as wide as its label unless it is given a width.
class PageButton : public Pressable {
 public:
  PageButton() : Pressable("Button") {}
  std::optional<gui::Control> DescribeControl() const override;

 private:
  void OnPress() override { CallAttrFunction("onclick"); }
};

/// `<check>`: a box and its label, whose `value` is true or false.
class PageCheck : public Pressable {
 public:
  PageCheck() : Pressable("Check") {}
  std::optional<gui::Control> DescribeControl() const override;
  void RenderContent(gui::Painter& painter) override;
  /// The box grows with the font, and the label and the height make room for it.
  void ApplyElementStyle() override;
  /// The side of the box: 16 pixels beside the theme's 14-pixel text.
  double BoxSide() const;

 private:
  bool IsChecked() const { return GetAttrBoolValue("value"); }
  void OnPress() override { OnChange(!IsChecked()); }
};

/// `<input>`, which unlike the framework's own box restyles itself when `style` or `class`
/// change, so that a page can bind its colours.
class PageInput : public ruz::ui::Input {
 protected:
  void OnAttrValueChange(std::string_view name, const Value& value, const Value& old) override;
};

/// `<subpage name="slot">`: the place over which the window of that sub-page lies.
class SubPageSlot : public ruz::ui::Element {
 public:
  SubPageSlot() : Element("SubPage") {}
};

}  // namespace tovimar::app

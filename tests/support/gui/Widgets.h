#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/gui/Color.h"
#include "engine/gui/Container.h"
#include "engine/gui/Font.h"
#include "engine/gui/Theme.h"

// Simple containers, for tests of the screen that place things on it without a page.

namespace tovimar::test {

using gui::Color;
using gui::Font;
using gui::MouseEvent;
using gui::Painter;

/// A coloured rectangle, or by default only a place for children.
class Panel : public gui::Container {
 public:
  using Container::Container;

  /// The fill.
  void SetColor(Color color);
  void SetCornerRadius(double radius);

  /// Every mouse event that reaches it.
  Signal<MouseEvent&> onMouse;

 protected:
  void OnPaint(Painter& painter) override;
  void OnMouse(MouseEvent& event) override { onMouse.Emit(event); }
  bool HasLook() const { return color_.has_value(); }
  double CornerRadius() const { return cornerRadius_; }

 private:
  std::optional<Color> color_;
  double cornerRadius_ = 0;
};

/// One line of text on a panel. The mouse passes through it.
class Label : public Panel {
 public:
  enum class Align { Left, Center, Right };

  explicit Label(std::string name = {}, std::string text = {});

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  void SetFont(Font font);
  void SetAlign(Align align);

 protected:
  void OnPaint(Painter& painter) override;
  void Describe(std::vector<gui::Control>& controls) const override;

 private:
  std::string text_;
  Font font_;
  Align align_ = Align::Left;
};

class Button : public Label {
 public:
  explicit Button(std::string name = {}, std::string text = {});

  /// The left button was pressed and released on it.
  Signal<> onClick;

 protected:
  void OnPaint(Painter& painter) override;
  void OnMouse(MouseEvent& event) override;
  void Describe(std::vector<gui::Control>& controls) const override;

 private:
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace tovimar::test

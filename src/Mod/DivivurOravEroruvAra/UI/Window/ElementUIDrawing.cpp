/*
 * Draws one element from its current computed style and answers questions about its font and
 * colours. Render hands the element to RenderPasses, while OnRender paints the element itself,
 * from the outline up to the content, so that each step covers the one before. The steps work in
 * the parent's coordinates, using the rectangle that layout left. Missing style values make a step
 * do nothing or fall back to a default.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementUI.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/RenderPasses.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/gui/Painter.h"

namespace tovimar::ruz::ui {

void ElementUI::Invalidate() const {
  const Window* window = Self().GetWindow();
  // An element outside a window, or in a window without a native one, has nothing to repaint, so
  // the call does nothing.
  if (const auto native = window ? window->GetNativeWindow() : nullptr) native->Invalidate();
}

void ElementUI::Render(gui::Painter& painter) { RenderPasses::Run(Self(), painter); }

void ElementUI::OnRender(gui::Painter& painter) {
  if (const auto degrees = Self().GetStyle()->rotation) {
    // Moving the origin to the centre and back makes the box turn about its middle; without the
    // two moves it would swing around the parent's corner.
    painter.Translate(rect_.Center());
    painter.Rotate(*degrees);
    painter.Translate(-rect_.Center());
  }
  RenderOutline(painter);
  RenderBackground(painter);
  RenderBorder(painter);
  RenderContent(painter);
}

void ElementUI::RenderOutline(gui::Painter& painter) {
  const ComputedStyle& style = Self().GetStyle().Current();
  if (!style.outlineWidth || !style.outlineColor) return;
  painter.SetPen(*style.outlineColor, *style.outlineWidth);
  painter.StrokeRoundedRect(rect_.Grown(*style.outlineWidth), 0);
}

void ElementUI::RenderBackground(gui::Painter& painter) {
  const ComputedStyle& style = Self().GetStyle().Current();
  // A non-empty image wins over a plain colour, which then becomes the pen for the texture, white
  // when none is set.
  if (style.background && !style.background->empty()) {
    painter.SetPen(style.backgroundColor.value_or(gui::kWhite));
    painter.DrawTexture(rect_, *style.background);
  } else if (style.backgroundColor) {
    painter.SetPen(*style.backgroundColor);
    painter.FillRoundedRect(rect_, style.borderRadius.value_or(0));
  }
}

void ElementUI::RenderBorder(gui::Painter& painter) {
  const ComputedStyle& style = Self().GetStyle().Current();
  if (!style.borderWidth || !style.borderColor) return;
  const Window* window = Self().GetWindow();
  // The border has square corners unless the element is in a window that asks for rounded ones.
  const bool rounded = window && window->HasRoundedBorders();
  painter.SetPen(*style.borderColor, *style.borderWidth);
  painter.StrokeRoundedRect(rect_, rounded ? style.borderRadius.value_or(0) : 0);
}

gui::Font ElementUI::GetFont() const { return Self().GetStyle().GetFont(); }
double ElementUI::GetFontSize() const { return Self().GetStyle().GetFontSize(); }
double ElementUI::GetLineHeight() const { return Self().GetStyle().GetLineHeight(); }

gui::Color ElementUI::GetColor(gui::Color fallback) const {
  return Self().GetStyle().GetColor().value_or(fallback);
}

std::optional<std::string> ElementUI::GetBackground() const {
  return Self().GetStyle()->background;
}

std::optional<gui::Color> ElementUI::GetBackgroundColor() const {
  return Self().GetStyle()->backgroundColor;
}

std::optional<gui::Control> ElementUI::DescribeControl() const {
  if (Self().GetAttrValue("onclick").IsNil()) return std::nullopt;
  return gui::Control{.kind = gui::Control::Kind::Button};
}

}  // namespace tovimar::ruz::ui

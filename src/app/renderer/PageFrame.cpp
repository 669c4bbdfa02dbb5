/*
 * Lets a mod replace the look of a page's frame. After a layout, the frame offers its size,
 * attributes and style to the filter, and the drawing left on the canvas becomes style strings in
 * the scope of theme/frame.html. `askedFor_` remembers the size that was last settled, so that the
 * frame's own resizing does not ask the filter again, and `drawing_` keeps the parts for
 * FitHeight, which runs after each such layout.
 */
#include "app/renderer/PageFrame.h"

#include "Mod/DivivurOravEroruvAra/UI/Vue/Slot.h"
#include "engine/gui/Font.h"
#include "engine/gui/Textures.h"
#include "host/core/Filters.h"
#include "host/ui/WindowFrame.h"

namespace tovimar::app {
namespace {

constexpr char kFilter[] = "CaldraWindow.CustomStyle";

/// An absolute place; a negative left is measured from the frame's right edge.
std::string PlaceOf(const gui::Rect& rect, double frameWidth) {
  // In a frame 400 wide, a left of -30 becomes 370.
  const double left = rect.x < 0 ? frameWidth + rect.x : rect.x;
  return fmt::format("position: absolute; left: {}px; top: {}px; width: {}px; height: {}px", left,
                     rect.y, rect.width, rect.height);
}

/// The image string in the form that style text holds: ";" stands for "#" in a given one.
std::string Url(const std::string& image) {
  return fmt::format("url({})", gui::ImageString::Parse(image).ToString());
}

// Begins with "; " because it is appended to a place, which ends without one; no image adds
// nothing.
std::string Picture(const std::string& image) {
  return image.empty() ? std::string() : "; background: " + Url(image);
}

// Turns the drawing into the values that the frame's template binds. `contentMargins` is a
// rectangle in type only: its x and y are the left and top margins, its width and height the right
// and bottom ones.
Record ScopeValues(const host::FrameDrawing& drawing) {
  const double w = drawing.frame.rect.width;
  const gui::Font font = gui::Font::Parse(drawing.title.font);
  Record values{
      {"customFrame", true},
      {"customTitle", drawing.title.text},
      {"customFrameStyle",
       PlaceOf({0, 0, w, drawing.frame.rect.height}, w) + Picture(drawing.frame.image)},
      {"customTitleStyle",
       fmt::format("{}{}; padding-left: {}px; padding-top: {}px; font-size: {}px; "
                   "line-height: {}px; font-weight: {}; color: {}; text-wrap: none",
                   PlaceOf(drawing.title.rect, w), Picture(drawing.title.image),
                   drawing.title.textOffset.x, drawing.title.textOffset.y, font.size,
                   font.LineBoxHeight(), font.bold ? "bold" : "norm", drawing.title.color)},
      {"customContentStyle",
       fmt::format("position: absolute; left: {}px; top: {}px; right: {}px; bottom: {}px{}",
                   drawing.contentMargins.x, drawing.contentMargins.y, drawing.contentMargins.width,
                   drawing.contentMargins.height, Picture(drawing.contentImage))},
  };
  values.Set("customTitleName", drawing.title.name);
  // The rule's style is set even without a divider, to hide its element.
  values.Set("customRuleStyle",
             drawing.divider ? PlaceOf(drawing.divider->rect, w) + Picture(drawing.divider->image)
                             : "display: none");
  if (drawing.close) {
    std::string look = PlaceOf(drawing.close->rect, w) + Picture(drawing.close->image);
    if (!drawing.close->inactiveColor.empty()) look += "; color: " + drawing.close->inactiveColor;
    values.Set("customCloseStyle", look);
    values.Set("customCloseTakesPress", drawing.close->takesPress);
    values.Set("customCloseName", drawing.close->name.empty() ? "close" : drawing.close->name);
    if (drawing.close->pressArea) {
      values.Set("customPressStyle", PlaceOf(*drawing.close->pressArea, w));
    }
  }
  return values;
}

}  // namespace

PageFrame::PageFrame() : Component(Source{.filename = "theme/frame.html"}) {}

// Any attribute but `style` and `class` may change what the mod would draw, so forgetting the size
// makes the next layout ask again.
void PageFrame::OnAttrValueChange(std::string_view name, const Value& value, const Value& old) {
  Component::OnAttrValueChange(name, value, old);
  if (name != "style" && name != "class") askedFor_.reset();
}

void PageFrame::OnAfterUpdateLayout() {
  Component::OnAfterUpdateLayout();
  // Without a `mode` no mod is asked, and the theme's look stays.
  if (!GetAttrStringValue("mode") || !GetScope()) return;
  const gui::Rect place = GetGeometry();
  // Only the size counts: a frame that merely moves is not asked about again.
  if (!askedFor_ || askedFor_->width != place.width || askedFor_->height != place.height) {
    askedFor_ = place;
    AskForCustomStyle();
  }
  FitHeight();
}

void PageFrame::FitHeight() {
  if (!drawing_ || !drawing_->availableHeight) return;
  const auto slot =
      std::ranges::find_if(GetChildElementList(), [](const ruz::ui::ElementPtr& child) {
        return dynamic_cast<const ruz::ui::Slot*>(child.get()) != nullptr;
      });
  // The page's content lies in the slot of the frame's template; without a slot there is nothing
  // to measure.
  if (slot == GetChildElementList().end()) return;
  double used = 0;
  for (const ruz::ui::ElementPtr& child : (*slot)->GetChildElementList()) {
    used = std::max(used, child->GetGeometry().Bottom());
  }
  // `used` is the lowest bottom edge among the slot's children, or 0 when it has none.
  const double height = drawing_->HeightFor(used);
  if (height == drawing_->frame.rect.height) return;
  SetStyleValue("height", height);
  // Recorded as settled, or the layout that follows this change would ask the filter again.
  askedFor_->height = height;
  // The frame's style was written with the drawn height, so its picture has to be given the new
  // one.
  GetScope()->Set("customFrameStyle",
                  PlaceOf({0, 0, drawing_->frame.rect.width, height}, drawing_->frame.rect.width) +
                      Picture(drawing_->frame.image));
}

void PageFrame::AskForCustomStyle() {
  const auto canvas = std::make_shared<host::FrameCanvas>();
  const gui::Rect place = *askedFor_;
  Record style = GetAttrStyle().ToRecord();
  // The attributes as written, so that `onclose` stays the handler's name; a bound title is
  // given evaluated.
  Record attributes = GetXmlNode()->attr;
  if (const Value title = GetAttrValue("title"); !title.IsNil()) attributes.Set("title", title);
  const Value answer = host::ApplyFilters(
      kFilter, {false, GetTagName(), std::move(attributes), canvas, 0, 0, place.width, place.height,
                std::move(style), GetAttrStringValue("mode", "")});
  // Both are needed, a true answer and a drawing on the canvas; otherwise the frame stays as it
  // is.
  if (!answer.IsTruthy() || !canvas->drawing) return;
  drawing_ = canvas->drawing;
  const host::FrameDrawing& drawing = *drawing_;
  // A frame of a size of its own is given it; the others keep the place that they were given.
  if (drawing.frame.rect.width != place.width) SetStyleValue("width", drawing.frame.rect.width);
  if (drawing.frame.rect.height != place.height) SetStyleValue("height", drawing.frame.rect.height);
  // Fully transparent, so that the theme's background does not show behind the mod's pictures.
  SetStyleValue("background-color", "#00000000");
  // The size after the mod's changes, not the one asked with: asked at 400 by 300 and drawn at 420
  // by 300, the next layout finds 420 by 300 and does not ask again.
  askedFor_ = gui::Rect{0, 0, drawing.frame.rect.width, drawing.frame.rect.height};
  const auto& scope = GetScope();
  for (const auto& [name, value] : ScopeValues(drawing)) scope->Set(name, value);
}

}  // namespace tovimar::app

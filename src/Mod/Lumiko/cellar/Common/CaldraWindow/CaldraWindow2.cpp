/*
 * Lays out and styles the "kx:caldra_window2" element. The tag's attributes and style are read
 * into optionals, LayOutWindow2 fills the gaps from the defaults and computes the rectangles, and
 * Place writes the result out as style values of the element and as CSS text in its scope. That
 * happens before the component compiles, and again when one of the listed attributes changes while
 * there is a scope. Registration binds the tag to a lifetime, at whose end the tag loses its
 * class.
 */
#include "Mod/Lumiko/cellar/Common/CaldraWindow/CaldraWindow2.h"

#include "Mod/DivivurOravEroruvAra/UI/Window/ElementManager.h"
#include "engine/core/Text.h"
#include "engine/gui/Font.h"
#include "engine/runtime/State.h"

namespace tovimar::lumiko {
namespace {

constexpr char kFile[] = "Mod/Lumiko/cellar/Common/CaldraWindow/kx_caldra_window2.html";
/// The title plate reaches this far above the element's top.
constexpr double kPlateRise = 13;
constexpr double kCloseRight = 33;
constexpr double kCloseTop = 5;
constexpr char kTitleFont[] = "Noto Sans S Chinese Regular;45;bold";
constexpr char kTitleColor[] = "#F46D3D";

// A change to one of these places the parts anew. Names are compared exactly, case included, so an
// attribute that ReadAttributes or Place starts to use must be added here too.
constexpr std::string_view kAttributes[] = {
    "title", "Background", "TitleWidth", "TitleHeight", "CloseBtnWidth", "CloseBtnHeight",
};

/// A length as styles and attributes give it: a number, or a text such as "800px".
std::optional<double> Length(const Value& value) {
  // A number is taken as it is. From a text one "px" ending goes first and then the blanks, so
  // "800 px" reads as 800.
  if (const auto number = value.ToNumber()) return number;
  const auto text = value.ToText();
  if (!text) return std::nullopt;
  std::string_view digits = *text;
  if (digits.ends_with("px")) digits.remove_suffix(2);
  return text::ParseNumber(text::Trim(digits));
}

std::string Css(const gui::Rect& rect) {
  return fmt::format("position: absolute; left: {}px; top: {}px; width: {}px; height: {}px", rect.x,
                     rect.y, rect.width, rect.height);
}

}  // namespace

// The `Background` attribute wins over the style's background, and that over the default. With
// nothing given, the plate starts at x = (1158 - 434) / 2 = 362 and y = -13, the close button at x
// = 1158 - 64 - 33 = 1061, and the children at y = 115.
Window2Geometry LayOutWindow2(const Window2Attributes& given) {
  using D = Window2Defaults;
  const double width = given.styleWidth.value_or(D::kWidth);
  const double titleWidth = given.titleWidth.value_or(D::kTitleWidth);
  const double titleHeight = given.titleHeight.value_or(D::kTitleHeight);
  const double closeWidth = given.closeWidth.value_or(D::kCloseBtnWidth);
  const double closeHeight = given.closeHeight.value_or(D::kCloseBtnHeight);
  return {.width = width,
          .height = given.styleHeight.value_or(D::kHeight),
          .background = given.background.value_or(given.styleBackground.value_or(D::kBackground)),
          .titlePlate = {(width - titleWidth) / 2, -kPlateRise, titleWidth, titleHeight},
          .closeButton = {width - closeWidth - kCloseRight, kCloseTop, closeWidth, closeHeight},
          .contentOrigin = {given.paddingLeft, titleHeight}};
}

CaldraWindow2::CaldraWindow2() : Component(Source{.filename = kFile}) {}

void CaldraWindow2::Register(Lifetime& lifetime) {
  auto& tags = Use<ruz::ui::ElementManager>();
  tags.RegisterByTagName(kTagName, ruz::ui::ElementClass::Of<CaldraWindow2>());
  // The manager is looked up again at the end of the lifetime, because it may be gone by then.
  lifetime.Keep(Subscription([] {
    if (auto* tags = FindModule<ruz::ui::ElementManager>())
      tags->RegisterByTagName(kTagName, nullptr);
  }));
}

// What is absent stays empty here, so that the defaults are applied in LayOutWindow2 alone; only
// the left padding falls back to 0 at once.
Window2Attributes CaldraWindow2::ReadAttributes() const {
  const auto& style = GetAttrStyle();
  const auto number = [this](std::string_view name) { return Length(GetAttrValue(name)); };
  return {.styleWidth = Length(style["width"]),
          .styleHeight = Length(style["height"]),
          .styleBackground = style["background"].ToText(),
          .paddingLeft = Length(style["padding-left"]).value_or(0),
          .background = GetAttrStringValue("Background"),
          .titleWidth = number("TitleWidth"),
          .titleHeight = number("TitleHeight"),
          .closeWidth = number("CloseBtnWidth"),
          .closeHeight = number("CloseBtnHeight")};
}

void CaldraWindow2::OnBeforeCompile() { Place(); }

void CaldraWindow2::OnAttrValueChange(std::string_view name, const Value& value, const Value& old) {
  Component::OnAttrValueChange(name, value, old);
  // Place writes through the scope without a check, so a change that comes before there is one is
  // left to OnBeforeCompile.
  if (std::ranges::find(kAttributes, name) != std::end(kAttributes) && GetScope()) Place();
}

void CaldraWindow2::Place() {
  using D = Window2Defaults;
  const Window2Geometry at = LayOutWindow2(ReadAttributes());
  SetStyleValue("width", at.width);
  SetStyleValue("height", at.height);
  SetStyleValue("background", fmt::format("url({})", at.background));
  const auto& scope = GetScope();
  // Only the size and the weight of the parsed font reach the plate's style; its family does not.
  const gui::Font font = gui::Font::Parse(kTitleFont);
  scope->Set("kxPlateStyle",
             fmt::format("{}; background: url({}); font-size: {}px; font-weight: {}; "
                         "color: {}",
                         Css(at.titlePlate), D::kTitleBackground, font.size,
                         font.bold ? "bold" : "norm", kTitleColor));
  scope->Set("kxCloseStyle",
             fmt::format("{}; background: url({})", Css(at.closeButton), D::kCloseBtnBackground));
  scope->Set("kxContentStyle",
             fmt::format("position: absolute; left: {}px; top: {}px; right: 0px; bottom: 0px",
                         at.contentOrigin.x, at.contentOrigin.y));
  scope->Set("kxTitle", GetAttrStringValue("title", ""));
}

}  // namespace tovimar::lumiko

/*
 * Maps a style property name to the kind its raw value converts to, the function that turns the
 * converted value into a typed one, and whether the property inherits. GetStyleValue produces the
 * stored form; the `resolve` function of the table entry then reads that form once and returns a
 * setter that holds the typed result. Running a setter later only assigns one ComputedStyle
 * member, so applying a style parses no text. Both public functions go through GetProperty and its
 * single shared table.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Style/Properties.h"

#include <initializer_list>
#include <utility>

#include "engine/core/Text.h"

namespace tovimar::ruz::ui {
namespace {

// From a stored value to a typed one.

template <typename T>
T Keyword(const Value& value, std::initializer_list<std::pair<std::string_view, T>> words,
          T anyOther) {
  // A value that is not a string gives a null pointer here, so it matches no word and ends at
  // `anyOther`, just as an unknown word does.
  const std::string* text = value.AsString();
  for (const auto& [word, meaning] : words) {
    if (text && *text == word) return meaning;
  }
  return anyOther;
}

Display ToDisplay(const Value& value) {
  using enum Display;
  // Words outside the list, such as "inline-block", come out as Inline.
  return Keyword(value,
                 {{"block", Block}, {"flex", Flex}, {"inline-flex", InlineFlex}, {"none", None}},
                 Inline);
}

Position ToPosition(const Value& value) {
  using enum Position;
  return Keyword(value, {{"relative", Relative}, {"absolute", Absolute}, {"fixed", Fixed}}, Static);
}

Overflow ToOverflow(const Value& value) {
  using enum Overflow;
  // "auto" and "scroll" share one meaning, so the typed style cannot tell them apart.
  return Keyword(value, {{"hidden", Hidden}, {"auto", Scroll}, {"scroll", Scroll}}, Visible);
}

FlexDirection ToDirection(const Value& value) {
  using enum FlexDirection;
  // Only the axis is kept: "column-reverse" gives Column, and "row-reverse" falls through to Row.
  return Keyword(value, {{"column", Column}, {"column-reverse", Column}}, Row);
}

Alignment ToAlignment(const Value& value) {
  using enum Alignment;
  // Serves justify-content, align-items and align-self alike, so a word that suits only one of
  // them is accepted for all three. "flex-start" and "stretch" both end as Start.
  return Keyword(
      value,
      {{"center", Center}, {"flex-end", End}, {"space-between", Between}, {"space-around", Around}},
      Start);
}

TextAlign ToTextAlign(const Value& value) {
  using enum TextAlign;
  return Keyword(value, {{"center", Center}, {"right", Right}}, Left);
}

Float ToFloat(const Value& value) { return value == "right" ? Float::Right : Float::Left; }
WhiteSpace ToWhiteSpace(const Value& value) {
  return value == "pre" ? WhiteSpace::Pre : WhiteSpace::Normal;
}
bool IsHidden(const Value& value) { return value == "hidden"; }
bool IsContentBox(const Value& value) { return value == "content-box"; }
bool IsNone(const Value& value) { return value == "none"; }
bool IsEllipsis(const Value& value) { return value == "ellipsis"; }
// Any other word gives a set `false` rather than an unset member, so "normal" stops
// Style::Inherited from going on to a bold ancestor.
bool IsBold(const Value& value) { return value == "bold"; }

std::optional<double> ToNumber(const Value& value) { return value.ToNumber(); }
// Unlike ToNumber, this has no unset result: a value without a number counts as 0.
double ToFactor(const Value& value) { return value.ToNumber().value_or(0); }
// Only the first transform of the list is read, and of it only the "to" field.
std::optional<double> ToRotation(const Value& value) { return value.At(0)["to"].ToNumber(); }
std::optional<gui::Color> ToColor(const Value& value) { return gui::Color::Parse(value.TextOr()); }

std::optional<std::string> ToName(const Value& value) {
  std::string name = value.TextOr();
  // An empty name becomes an unset member. For the font family this means that the search goes on
  // to the ancestors.
  return name.empty() ? std::nullopt : std::optional(std::move(name));
}

LineHeight ToLineHeight(const Value& value) {
  // The form decides the meaning: the number 20 and the text "20px" are both an absolute height of
  // 20, while the text "1.5" goes on to be read as a factor of the font size.
  if (value.IsNumber() || IsPx(value.TextOr())) {
    return {.amount = GetPxValue(value).value_or(0), .isFactor = false};
  }
  const auto factor = value.ToNumber();
  // Text without a number, such as "normal", gives the default LineHeight, which is also what
  // Style::GetLineHeight uses when no style in the chain sets one.
  return factor ? LineHeight{.amount = *factor} : LineHeight{};
}

// Makes the `resolve` function for one member from a member pointer and a reader, both fixed at
// compile time, so that it fits the plain function pointer in Property.
template <auto Member, auto Read>
StyleSetter To(const Value& value) {
  // Read runs now and the setter keeps its result, so one setter can run many times on different
  // styles. It assigns even an unset result, which then replaces what an earlier declaration gave.
  return [typed = Read(value)](ComputedStyle& style) { style.*Member = typed; };
}

// Two member pointers lead to the target: for "margin-left" the first picks the margin group and
// the second its left side. The other three sides keep what earlier declarations gave them.
template <Sides<Length> ComputedStyle::*Group, Length Sides<Length>::*Side>
StyleSetter ToSide(const Value& value) {
  return [length = ToLength(value)](ComputedStyle& style) { style.*Group.*Side = length; };
}

StringMap<Property> MakeProperties() {
  using enum ValueKind;
  using S = ComputedStyle;
  using L = Sides<Length>;
  // Style::GetValue climbs to the ancestors only for entries with this flag, while the typed
  // getters climb through Style::Inherited whatever the flag says. A property read by such a
  // getter needs the flag here too, or the two ways of reading would disagree.
  constexpr bool kInherited = true;
  // Each entry gives the kind, the resolver and the inherited flag, in that order. An entry
  // without a resolver is stored but sets no member itself; "margin" and "padding" act through the
  // longhands that StyleRecord expands. "border-width" does both: it fills borderWidth and its
  // longhands fill the four sides. The shorthands "border", "overflow" and "flex" have no entry
  // and are therefore taken as Plain.
  return {
      {"display", {Plain, To<&S::display, ToDisplay>}},
      {"position", {Plain, To<&S::position, ToPosition>}},
      {"float", {Plain, To<&S::floating, ToFloat>}},
      {"visibility", {Plain, To<&S::hidden, IsHidden>}},
      {"overflow-x", {Plain, To<&S::overflowX, ToOverflow>}},
      {"overflow-y", {Plain, To<&S::overflowY, ToOverflow>}},
      {"box-sizing", {Plain, To<&S::contentBox, IsContentBox>}},
      {"z-index", {Number, To<&S::zIndex, ToNumber>}},

      {"flex-direction", {Plain, To<&S::flexDirection, ToDirection>}},
      {"justify-content", {Plain, To<&S::justifyContent, ToAlignment>}},
      {"align-items", {Plain, To<&S::alignItems, ToAlignment>}},
      {"align-self", {Plain, To<&S::alignSelf, ToAlignment>}},
      {"flex-grow", {Number, To<&S::flexGrow, ToFactor>}},
      {"flex-shrink", {Number}},

      {"width", {Dimension, To<&S::width, ToLength>}},
      {"height", {Dimension, To<&S::height, ToLength>}},
      {"min-width", {Dimension, To<&S::minWidth, ToLength>}},
      {"min-height", {Dimension, To<&S::minHeight, ToLength>}},
      {"max-width", {Dimension, To<&S::maxWidth, ToLength>}},
      {"max-height", {Dimension, To<&S::maxHeight, ToLength>}},
      {"top", {Dimension, ToSide<&S::offset, &L::top>}},
      {"right", {Dimension, ToSide<&S::offset, &L::right>}},
      {"bottom", {Dimension, ToSide<&S::offset, &L::bottom>}},
      {"left", {Dimension, ToSide<&S::offset, &L::left>}},
      {"margin", {Dimension}},
      {"margin-top", {Dimension, ToSide<&S::margin, &L::top>}},
      {"margin-right", {Dimension, ToSide<&S::margin, &L::right>}},
      {"margin-bottom", {Dimension, ToSide<&S::margin, &L::bottom>}},
      {"margin-left", {Dimension, ToSide<&S::margin, &L::left>}},
      {"padding", {Dimension}},
      {"padding-top", {Dimension, ToSide<&S::padding, &L::top>}},
      {"padding-right", {Dimension, ToSide<&S::padding, &L::right>}},
      {"padding-bottom", {Dimension, ToSide<&S::padding, &L::bottom>}},
      {"padding-left", {Dimension, ToSide<&S::padding, &L::left>}},
      {"spacing", {Dimension}},

      {"border-width", {Dimension, To<&S::borderWidth, ToNumber>}},
      {"border-top-width", {Number, ToSide<&S::border, &L::top>}},
      {"border-right-width", {Number, ToSide<&S::border, &L::right>}},
      {"border-bottom-width", {Number, ToSide<&S::border, &L::bottom>}},
      {"border-left-width", {Number, ToSide<&S::border, &L::left>}},
      {"border-color", {Color, To<&S::borderColor, ToColor>}},
      {"border-radius", {Number, To<&S::borderRadius, ToNumber>}},
      {"outline-width", {Number, To<&S::outlineWidth, ToNumber>}},
      {"outline-color", {Color, To<&S::outlineColor, ToColor>}},
      {"background", {Image, To<&S::background, ToName>}},
      {"background-image", {Image}},
      {"background-color", {Color, To<&S::backgroundColor, ToColor>}},
      {"outer-background-color", {Color}},
      {"transform", {Transform, To<&S::rotation, ToRotation>}},
      {"transform-origin", {TransformOrigin}},
      {"scale", {Number, To<&S::scale, ToNumber>}},
      {"shadow-quality", {Dimension}},
      {"text-wrap", {Plain, To<&S::noWrap, IsNone>}},
      {"text-overflow", {Plain, To<&S::ellipsis, IsEllipsis>}},

      {"color", {Color, To<&S::color, ToColor>, kInherited}},
      {"caret-color", {Color, To<&S::caretColor, ToColor>, kInherited}},
      {"font-family", {Plain, To<&S::fontFamily, ToName>, kInherited}},
      {"font-size", {Number, To<&S::fontSize, ToNumber>, kInherited}},
      {"font-weight", {Plain, To<&S::bold, IsBold>, kInherited}},
      {"base-font-size", {Number, To<&S::baseFontSize, ToNumber>, kInherited}},
      {"line-height", {Plain, To<&S::lineHeight, ToLineHeight>, kInherited}},
      {"text-align", {Plain, To<&S::textAlign, ToTextAlign>, kInherited}},
      {"white-space", {Plain, To<&S::whiteSpace, ToWhiteSpace>, kInherited}},
      {"text-singleline", {Plain, nullptr, kInherited}},
      {"text-shadow", {Plain, nullptr, kInherited}},
      {"text-shadow-offset-x", {Dimension, nullptr, kInherited}},
      {"text-shadow-offset-y", {Dimension, nullptr, kInherited}},
      {"shadow-color", {Color, nullptr, kInherited}},
  };
}

}  // namespace

const Property& GetProperty(std::string_view name) {
  // Built on the first call and never changed afterwards, so the references handed out stay valid.
  static const StringMap<Property> properties = MakeProperties();
  // Static because a reference to it is returned. Its defaults make an unlisted name Plain,
  // without a setter and not inherited.
  static constexpr Property kUnknown;
  const auto found = properties.find(name);
  return found == properties.end() ? kUnknown : found->second;
}

Value GetStyleValue(std::string_view name, const Value& value) {
  return ConvertStyleValue(GetProperty(name).kind, value);
}

}  // namespace tovimar::ruz::ui

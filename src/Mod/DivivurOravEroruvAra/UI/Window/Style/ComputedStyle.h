#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/gui/Color.h"

namespace tovimar::ruz::ui {

/// Pixels, or nothing while they are not settled. Absent is not 0.
using Extent = std::optional<double>;

/// A length as a style gives it.
struct Length {
  /// Auto is any text without a number: it is given, but settles nothing.
  enum class Unit : std::uint8_t { Unset, Auto, Pixels, Percent };

  double amount = 0;
  Unit unit = Unit::Unset;

  bool IsSet() const { return unit != Unit::Unset; }
  Extent Pixels() const { return unit == Unit::Pixels ? Extent(amount) : std::nullopt; }
};

template <typename T>
struct Sides {
  T top{};
  T right{};
  T bottom{};
  T left{};

  bool operator==(const Sides&) const = default;
};

// A word that the framework does not know reads as the enumerator marked "any other".

enum class Display : std::uint8_t { Block, Inline /* any other */, Flex, InlineFlex, None };
enum class Position : std::uint8_t { Static /* any other */, Relative, Absolute, Fixed };
enum class Float : std::uint8_t { Unset, Left /* any other */, Right };
enum class Overflow : std::uint8_t { Visible /* any other */, Hidden, Scroll /* also "auto" */ };
enum class FlexDirection : std::uint8_t { Row /* any other */, Column };
enum class Alignment : std::uint8_t { Start /* any other */, Center, End, Between, Around };
enum class TextAlign : std::uint8_t { Left /* any other */, Center, Right };
enum class WhiteSpace : std::uint8_t { Normal /* any other */, Pre };

struct LineHeight {
  double amount = 1.4;
  /// The amount is a factor of the font size, not pixels.
  bool isFactor = true;
};

/// The values in effect on one element, in the form in which layout and drawing use them.
struct ComputedStyle {
  Display display = Display::Block;
  Position position = Position::Static;
  Float floating = Float::Unset;
  Overflow overflowX = Overflow::Visible;
  Overflow overflowY = Overflow::Visible;
  FlexDirection flexDirection = FlexDirection::Row;
  Alignment justifyContent = Alignment::Start;
  Alignment alignItems = Alignment::Start;
  Alignment alignSelf = Alignment::Start;
  /// `visibility: hidden`.
  bool hidden = false;
  /// `box-sizing: content-box`.
  bool contentBox = false;
  /// `text-wrap: none`.
  bool noWrap = false;
  /// `text-overflow: ellipsis`.
  bool ellipsis = false;
  std::optional<double> zIndex;
  double flexGrow = 0;

  Length width;
  Length height;
  Length minWidth;
  Length minHeight;
  Length maxWidth;
  Length maxHeight;
  /// `top`, `right`, `bottom` and `left`.
  Sides<Length> offset;
  Sides<Length> margin;
  Sides<Length> padding;
  /// The room that the border takes.
  Sides<Length> border;

  /// The border that is drawn: only `border-width` with a single width gives one.
  std::optional<double> borderWidth;
  std::optional<double> borderRadius;
  std::optional<double> outlineWidth;
  /// Of `transform: rotate(...)`, in degrees.
  std::optional<double> rotation;
  std::optional<double> scale;
  std::optional<gui::Color> borderColor;
  std::optional<gui::Color> outlineColor;
  std::optional<gui::Color> backgroundColor;
  /// An image string.
  std::optional<std::string> background;

  // These hold the element's own value only; the getters of Style look up the ancestors.
  std::optional<gui::Color> color;
  std::optional<gui::Color> caretColor;
  std::optional<TextAlign> textAlign;
  std::optional<WhiteSpace> whiteSpace;
  std::optional<bool> bold;
  std::optional<double> fontSize;
  std::optional<double> baseFontSize;
  std::optional<LineHeight> lineHeight;
  std::optional<std::string> fontFamily;

  bool IsPositioned() const {
    return position == Position::Absolute || position == Position::Fixed;
  }
  /// Without a `z-index`, a positioned element is at 1 and any other at 0.
  double GetZIndex() const { return zIndex.value_or(IsPositioned() ? 1 : 0); }
};

}  // namespace tovimar::ruz::ui

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovimar::gui {

struct Font {
  /// "System" is the interface's own font. Characters that a family lacks come from another.
  std::string family = "System";
  /// In pixels.
  int size = 14;
  bool bold = false;

  /// From "family;size;weight", as in "System;14;norm"; a missing piece keeps its default.
  static Font Parse(std::string_view text);
  std::string ToString() const;

  /// The height of the box that a line of text is drawn in; its characters sit in the middle.
  double LineBoxHeight() const { return size * 4.0 / 3; }

  bool operator==(const Font&) const = default;
};

// Measuring one line of UTF-8 text, cached in the current state. A text is exactly as wide as its
// characters together, so a caller may measure piece by piece.

double TextWidth(std::string_view text, const Font& font);
/// The longest beginning, in whole characters, that is at most `width` wide. It reads no further
/// than that, so wrapping a long text is linear.
std::string_view FitText(std::string_view text, const Font& font, double width);
/// The beginning of a text that goes on one line when it is wrapped at `width`: as FitText, but a
/// line neither begins with a closing mark of Chinese text (，。！」 …) nor ends with an opening
/// one (「《（ …); such a mark takes the character beside it along to the next line.
std::string_view FitLine(std::string_view text, const Font& font, double width);

}  // namespace tovimar::gui

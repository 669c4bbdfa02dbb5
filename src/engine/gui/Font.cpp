/*
 * Reads and writes font descriptions, measures a line of UTF-8 text and finds where to cut it to
 * fit a width. Widths are sums of the advances that the font's Typeface gives for single
 * characters. FitLine starts from FitText's cut and walks it back while a Chinese punctuation mark
 * would land on the wrong side.
 */
#include "engine/gui/Font.h"

#include <algorithm>

#include <fmt/core.h>

#include "engine/core/Text.h"
#include "engine/data/Utf8.h"
#include "engine/gui/Typeface.h"

namespace tovimar::gui {
namespace {

constexpr std::u32string_view kClosingMarks = U"，。、；：！？）」』】》〉”’…";
constexpr std::u32string_view kOpeningMarks = U"（「『【《〈“‘";
/// How many characters a line gives up at the most, so that marks in a row cannot empty it.
constexpr int kMostCharactersMoved = 3;

char32_t CharacterAt(std::string_view text, std::size_t at) { return utf8::Next(text, at); }

// Steps back over continuation bytes (10xxxxxx) to the start of the character before `at`, which
// must be above 0 or the index would wrap.
std::size_t PreviousStart(std::string_view text, std::size_t at) {
  do --at;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  return at;
}

}  // namespace

Font Font::Parse(std::string_view written) {
  auto pieces = text::Split(written, ";");
  // Missing pieces become empty strings, so all three can be indexed below.
  pieces.resize(3);

  Font font;
  if (const auto family = text::Trim(pieces[0]); !family.empty()) font.family = family;
  if (const auto size = text::ParseNumber(pieces[1])) {
    font.size = static_cast<int>(std::clamp<double>(*size, 0, Typeface::kMaxSize));
  }
  const auto weight = text::Trim(pieces[2]);
  font.bold = weight.starts_with("bold") || text::ParseNumber(weight).value_or(0) >= 600;
  return font;
}

std::string Font::ToString() const {
  return fmt::format("{};{};{}", family, size, bold ? "bold" : "norm");
}

double TextWidth(std::string_view text, const Font& font) {
  Typeface& typeface = Typeface::Of(font);
  double width = 0;
  for (std::size_t at = 0; at < text.size();) width += typeface.Advance(utf8::Next(text, at));
  return width;
}

std::string_view FitText(std::string_view text, const Font& font, double width) {
  Typeface& typeface = Typeface::Of(font);
  double used = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    used += typeface.Advance(utf8::Next(text, at));
    if (used > width) return text.substr(0, start);
  }
  return text;
}

std::string_view FitLine(std::string_view text, const Font& font, double width) {
  const std::string_view fitting = FitText(text, font, width);
  std::size_t end = fitting.size();
  if (end == 0 || end == text.size()) return fitting;
  // With room for two characters of "你好，吗", the cut at byte 6 would put the comma first on the
  // next line, so it moves to byte 3 and the line is "你".
  for (int moved = 0; moved < kMostCharactersMoved; ++moved) {
    const std::size_t last = PreviousStart(text, end);
    const bool breaksBadly =
        kClosingMarks.find(CharacterAt(text, end)) != std::u32string_view::npos ||
        kOpeningMarks.find(CharacterAt(text, last)) != std::u32string_view::npos;
    if (!breaksBadly) return text.substr(0, end);
    if (last == 0) break;
    end = last;
  }
  // No good cut turned up, so the width alone decides.
  return fitting;
}

}  // namespace tovimar::gui

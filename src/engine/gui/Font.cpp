#include "engine/gui/Font.h"

#include <algorithm>

#include <fmt/core.h>

#include "engine/core/Text.h"
#include "engine/data/Utf8.h"
#include "engine/gui/Typeface.h"

namespace tovimar::gui {

Font Font::Parse(std::string_view written) {
  auto pieces = text::Split(written, ";");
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

}  // namespace tovimar::gui

/*
 * Shortens texts and numbers for display and strips blanks from pasted codes.
 */
#include "Mod/VudodUrove/helper/Texts.h"

#include "engine/core/Text.h"
#include "engine/data/Utf8.h"
#include "engine/gui/Font.h"

namespace tovimar::vudod::Utils {

std::string WordsLimit(std::string_view text, int size, int charCount) {
  // The pixel width decides only whether to cut; the units below decide where.
  if (gui::TextWidth(text, {}) <= size) return std::string(text);
  std::string kept;
  double units = 0;
  for (const std::string_view character : utf8::Characters(text)) {
    // Tested before adding, so the last character may pass the limit: with 25 units, 17 Latin
    // characters (25.5) or 8 Chinese ones (25.6) are kept.
    if (units >= charCount) break;
    units += character.size() >= 3 ? 3.2 : 1.5;
    kept += character;
  }
  return kept + "...";
}

std::string RemoveLineEnding(std::string_view text) {
  return text::Join(text::Words(text, " \r\n"), "");
}

std::string ShortNumber(std::int64_t number) {
  constexpr std::int64_t kWan = 10'000;
  constexpr std::int64_t kYi = kWan * kWan;
  if (number < kWan) return std::to_string(number);
  // Division drops the rest, so 19999 gives "1万".
  if (number < kYi) return fmt::format("{}万", number / kWan);
  if (number < kYi * kWan) return fmt::format("{}亿", number / kYi);
  return "0";
}

}  // namespace tovimar::vudod::Utils

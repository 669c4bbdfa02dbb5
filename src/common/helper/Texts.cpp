/*
 * Encodes text for URLs, joins lists and prints file sizes, leaving the encoding itself and the
 * number format to the engine.
 */
#include "common/helper/Texts.h"

#include <array>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/data/Url.h"

namespace tovimar::common {

std::string UrlEncode(std::string_view text) {
  return url::EncodeForm(text::ReplaceAll(text, "\n", "\r\n"));
}

std::string EncodeURIComponent(std::string_view text) {
  return url::Encode(text::ReplaceAll(text, "\n", "\r\n"));
}

std::string Implode(std::string_view glue, const List& pieces) {
  std::vector<std::string> texts;
  for (const Value& piece : pieces) {
    if (piece.IsNil()) break;
    texts.push_back(piece.ToString());
  }
  return text::Join(texts, glue);
}

std::string FormatFileSize(std::optional<double> bytes, SizeUnit unit) {
  // An unknown size has no unit, while a known size of 0 prints as "0M" or "0KB".
  if (!bytes) return "0";
  const bool inKb = unit == SizeUnit::KB;
  const double size = *bytes / (inKb ? 1024 : 1024 * 1024);
  // Halves round up, as the clients have always printed them.
  return text::FormatNumber(std::floor(size * 100 + 0.5) / 100) + (inKb ? "KB" : "M");
}

std::string FormatSize(std::uint64_t bytes) {
  constexpr std::array<const char*, 4> kUnits{"B", "KB", "MB", "GB"};
  auto size = static_cast<double>(bytes);
  std::size_t unit = 0;
  // Stops at the last unit, so 2048 GB stays "2048 GB". For 26000 bytes one division gives 25.39
  // KB.
  for (; unit + 1 < kUnits.size() && size >= 1024; ++unit) size /= 1024;
  double rounded = std::floor(size * 100 + 0.5) / 100;
  // 1023.999 KB would print as 1024 KB.
  if (rounded >= 1024 && unit + 1 < kUnits.size()) {
    // Rounding up to 1024 means exactly 1 of the next unit: 1048575 bytes print as "1 MB".
    rounded = 1;
    ++unit;
  }
  return text::FormatNumber(rounded) + " " + kUnits[unit];
}

}  // namespace tovimar::common

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::vudod::Utils {

/// Percent-encoding in which a line feed becomes CR LF, and a blank "+" or "%20" respectively.
std::string UrlEncode(std::string_view text);
std::string EncodeURIComponent(std::string_view text);

/// A text wider than `size` pixels is cut to `charCount` units and given "...". A Chinese
/// character counts 3.2 units and a Latin one 1.5.
std::string WordsLimit(std::string_view text, int size = 150, int charCount = 25);
/// Without any blank, carriage return or line feed: for codes that users paste.
std::string RemoveLineEnding(std::string_view text);
/// The items up to the first nil, joined.
std::string Implode(std::string_view glue, const List& pieces);

enum class SizeUnit { M, KB };
/// "1.5KB" or "0.25M"; "0" for an unknown size.
std::string FormatFileSize(std::optional<double> bytes, SizeUnit unit = SizeUnit::M);
/// "9999", "1万", "12亿"; "0" from a million million on.
std::string ShortNumber(std::int64_t number);

}  // namespace tovimar::vudod::Utils

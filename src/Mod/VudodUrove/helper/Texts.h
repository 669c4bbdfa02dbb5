#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/helper/Texts.h"
#include "engine/core/Value.h"

namespace tovimar::vudod::Utils {

// Offered here to this module's callers. NOLINTBEGIN(misc-unused-using-decls)
using common::EncodeURIComponent;
using common::FormatFileSize;
using common::FormatSize;
using common::Implode;
using common::SizeUnit;
using common::UrlEncode;
// NOLINTEND(misc-unused-using-decls)

/// A text wider than `size` pixels is cut to `charCount` units and given "...". A Chinese
/// character counts 3.2 units and a Latin one 1.5.
std::string WordsLimit(std::string_view text, int size = 150, int charCount = 25);
/// Without any blank, carriage return or line feed: for codes that users paste.
std::string RemoveLineEnding(std::string_view text);
/// "9999", "1万", "12亿"; "0" from a million million on.
std::string ShortNumber(std::int64_t number);

}  // namespace tovimar::vudod::Utils

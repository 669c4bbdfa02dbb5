#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

// Text helpers that both clients give their pages and services alike.

namespace tovimar::common {

/// Percent-encoding in which a line feed becomes CR LF, and a blank "+" or "%20" respectively.
std::string UrlEncode(std::string_view text);
std::string EncodeURIComponent(std::string_view text);
/// The items up to the first nil, joined.
std::string Implode(std::string_view glue, const List& pieces);

enum class SizeUnit { M, KB };
/// "1.5KB" or "0.25M", to two decimals without trailing zeros; "0" for an unknown size.
std::string FormatFileSize(std::optional<double> bytes, SizeUnit unit = SizeUnit::M);
/// A size for a person to read, in the largest unit that leaves at least 1: "512 B", "25.3 KB",
/// "11.72 MB", "1.5 GB", with two decimals at most.
std::string FormatSize(std::uint64_t bytes);

}  // namespace tovimar::common

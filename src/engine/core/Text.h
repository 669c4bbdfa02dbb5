#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// Byte-string helpers. Case and white space are ASCII's, whatever the locale.
namespace tovimar::text {

std::string_view Trim(std::string_view text);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool Contains(std::string_view text, std::string_view part);
/// Whether the text is one or more of the digits 0 to 9 and nothing else.
bool IsDigits(std::string_view text);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

/// The pieces between any of the `separators`, empty ones included.
std::vector<std::string> Split(std::string_view text, std::string_view separators);
/// Like Split, without the empty pieces.
std::vector<std::string> Words(std::string_view text, std::string_view separators = " \t\r\n");
std::string Join(std::span<const std::string> pieces, std::string_view separator);

/// A finite decimal or "0x" number that is the whole text, apart from white space around it.
std::optional<double> ParseNumber(std::string_view text);
/// Like ParseNumber for whole numbers ("12", "12.0", "1e3"), exact over all 64 bits.
std::optional<std::int64_t> ParseInteger(std::string_view text);
/// As scripts print it: whole numbers without ".0", others with 14 significant digits.
std::string FormatNumber(double number);

struct Hash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

}  // namespace tovimar::text

namespace tovimar {

/// A hash map whose `find` and `contains` take a string_view.
template <typename T>
using StringMap = std::unordered_map<std::string, T, text::Hash, std::equal_to<>>;

}  // namespace tovimar

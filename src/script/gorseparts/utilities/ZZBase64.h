#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Standard base64, strictly: decoding refuses line breaks, blanks, the URL-safe alphabet and
/// padding anywhere but at the end.
namespace tovimar::gorseparts::utilities::ZZBase64 {

std::string encode(std::string_view bytes);
std::optional<std::string> decode(std::string_view text);

}  // namespace tovimar::gorseparts::utilities::ZZBase64

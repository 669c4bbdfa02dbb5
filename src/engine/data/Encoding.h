#pragma once

#include <optional>
#include <string>
#include <string_view>

// Bytes as text, after RFC 4648. Every Decode gives nothing for text that is not of its kind.

namespace tovimar::base64 {

std::string Encode(std::string_view bytes);
/// With "-" and "_" for "+" and "/", and without padding.
std::string EncodeUrlSafe(std::string_view bytes);
/// Takes either alphabet, with or without padding, and skips white space.
std::optional<std::string> Decode(std::string_view text);

}  // namespace tovimar::base64

namespace tovimar::base32 {

/// In lower case, without padding.
std::string Encode(std::string_view bytes);
/// Takes either case, with or without padding.
std::optional<std::string> Decode(std::string_view text);

}  // namespace tovimar::base32

namespace tovimar::hex {

/// In lower case.
std::string Encode(std::string_view bytes);
std::optional<std::string> Decode(std::string_view text);

}  // namespace tovimar::hex

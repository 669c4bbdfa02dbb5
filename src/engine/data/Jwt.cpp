#include "engine/data/Jwt.h"

#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/data/Encoding.h"
#include "engine/data/Json.h"
#include "engine/data/Secure.h"

namespace tovimar::jwt {
namespace {

std::string Signature(std::string_view signedText, std::string_view key) {
  return base64::EncodeUrlSafe(hex::Decode(digest::HmacSha256(key, signedText)).value());
}

}  // namespace

std::optional<Record> Decode(std::string_view token) {
  const std::vector<std::string> segments = text::Split(token, ".");
  if (segments.size() != 3) return std::nullopt;
  const auto claims = json::Decode(base64::Decode(segments[1]).value_or(""));
  if (!claims || !claims->IsRecord()) return std::nullopt;
  return claims->Fields();
}

std::string Sign(const Record& claims, std::string_view key) {
  const std::string signedText = base64::EncodeUrlSafe(R"({"alg":"HS256","typ":"JWT"})") + "." +
                                 base64::EncodeUrlSafe(json::Encode(claims));
  return signedText + "." + Signature(signedText, key);
}

std::optional<Record> Verify(std::string_view token, std::string_view key) {
  const std::size_t dot = token.rfind('.');
  if (dot == std::string_view::npos ||
      !secure::Equals(token.substr(dot + 1), Signature(token.substr(0, dot), key))) {
    return std::nullopt;
  }
  return Decode(token);
}

}  // namespace tovimar::jwt

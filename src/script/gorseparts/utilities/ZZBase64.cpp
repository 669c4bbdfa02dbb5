/*
 * Wraps the engine's base64 codec and checks the text's shape before it lets the codec decode.
 */
#include "script/gorseparts/utilities/ZZBase64.h"

#include "engine/data/Encoding.h"

namespace tovimar::gorseparts::utilities {

std::string ZZBase64::encode(std::string_view bytes) { return base64::Encode(bytes); }

std::optional<std::string> ZZBase64::decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  // For `QQ==` the padding is 2 and the body `QQ`; a third `=` would stay in the body and be
  // refused by the loop.
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  const std::string_view body = text.substr(0, text.size() - padding);
  for (const char c : body) {
    const bool inAlphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!inAlphabet) return std::nullopt;
  }
  return base64::Decode(text);
}

}  // namespace tovimar::gorseparts::utilities

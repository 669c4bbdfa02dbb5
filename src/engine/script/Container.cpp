/*
 * Recognises record keys that spell an int in plain decimal form.
 */
#include "engine/script/Container.h"

#include <charconv>
#include <string>

namespace tovimar::script {

std::optional<int> AsPosition(std::string_view key) {
  int position = 0;
  const auto parsed = std::from_chars(key.data(), key.data() + key.size(), position);
  // Printing the number back rules out "012", "-0" and "1x".
  if (parsed.ec != std::errc() || std::to_string(position) != key) return std::nullopt;
  return position;
}

}  // namespace tovimar::script

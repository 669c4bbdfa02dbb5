#include "engine/data/Utf8.h"

#include <array>

namespace tovimar::utf8 {
namespace {

/// The least character that needs 1, 2, 3 and 4 bytes.
constexpr std::array<char32_t, 4> kLeast = {0, 0x80, 0x800, 0x10000};

bool IsCharacter(char32_t code) { return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF); }

}  // namespace

char32_t Next(std::string_view text, std::size_t& offset) {
  const auto lead = static_cast<unsigned char>(text[offset++]);
  if (lead < 0x80) return lead;
  if (lead < 0xC0 || lead >= 0xF8) return kReplacement;

  const std::size_t more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  if (text.size() - offset < more) return kReplacement;
  char32_t code = lead & (0x3F >> more);
  for (const unsigned char byte : text.substr(offset, more)) {
    if ((byte & 0xC0) != 0x80) return kReplacement;
    code = code << 6 | (byte & 0x3F);
  }
  if (code < kLeast[more] || !IsCharacter(code)) return kReplacement;
  offset += more;
  return code;
}

bool IsValid(std::string_view text) {
  for (std::size_t offset = 0; offset < text.size();) {
    // Most text that is checked is ASCII: every message's keys, for one.
    if (static_cast<unsigned char>(text[offset]) < 0x80) {
      ++offset;
      continue;
    }
    const std::size_t start = offset;
    if (Next(text, offset) == kReplacement && offset == start + 1) return false;
  }
  return true;
}

std::size_t Length(std::string_view text) {
  std::size_t length = 0;
  for (std::size_t offset = 0; offset < text.size(); ++length) Next(text, offset);
  return length;
}

std::size_t Offset(std::string_view text, std::size_t index) {
  std::size_t offset = 0;
  for (; index > 0 && offset < text.size(); --index) Next(text, offset);
  return offset;
}

std::string_view Sub(std::string_view text, std::size_t first, std::size_t count) {
  text.remove_prefix(Offset(text, first));
  return text.substr(0, Offset(text, count));
}

std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  while (!text.empty()) text.remove_prefix(characters.emplace_back(Sub(text, 0, 1)).size());
  return characters;
}

std::u32string Decode(std::string_view text) {
  std::u32string characters;
  for (std::size_t offset = 0; offset < text.size();) characters += Next(text, offset);
  return characters;
}

std::string Encode(char32_t character) {
  if (character < 0x80) return {static_cast<char>(character)};
  if (!IsCharacter(character)) character = kReplacement;
  const int more = character >= kLeast[3] ? 3 : character >= kLeast[2] ? 2 : 1;
  std::string bytes{static_cast<char>(0xFF80U >> more | character >> 6 * more)};
  for (int shift = 6 * (more - 1); shift >= 0; shift -= 6) {
    bytes += static_cast<char>(0x80 | (character >> shift & 0x3F));
  }
  return bytes;
}

std::string Encode(std::u32string_view characters) {
  std::string text;
  for (const char32_t character : characters) text += Encode(character);
  return text;
}

std::string Repair(std::string_view text) { return Encode(Decode(text)); }

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return text.starts_with(kMark) ? text.substr(kMark.size()) : text;
}

}  // namespace tovimar::utf8

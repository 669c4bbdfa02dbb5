#include "engine/data/Encoding.h"

#include <array>
#include <cstdint>

namespace tovimar {
namespace {

/// One of the encodings that write a fixed number of bits for each digit.
class Alphabet {
 public:
  /// `alternative` is a second spelling of the same digits, which is read but not written.
  constexpr Alphabet(int bits, std::string_view digits, std::string_view alternative)
      : bits_(bits), digits_(digits) {
    values_.fill(-1);
    for (std::size_t i = 0; i < digits.size(); ++i) {
      values_[static_cast<unsigned char>(digits[i])] = static_cast<int>(i);
      values_[static_cast<unsigned char>(alternative[i])] = static_cast<int>(i);
    }
  }

  std::string Encode(std::string_view bytes) const {
    const unsigned mask = (1U << bits_) - 1;
    std::string text;
    text.reserve(bytes.size() * 8 / bits_ + 4);
    unsigned pending = 0;
    int count = 0;
    for (const unsigned char byte : bytes) {
      pending = pending << 8 | byte;
      for (count += 8; count >= bits_; count -= bits_) {
        text += digits_[pending >> (count - bits_) & mask];
      }
    }
    if (count > 0) text += digits_[pending << (bits_ - count) & mask];
    return text;
  }

  std::optional<std::string> Decode(std::string_view text, std::string_view skipped = {}) const {
    std::string bytes;
    bytes.reserve(text.size() * bits_ / 8);
    unsigned pending = 0;
    int count = 0;
    for (const char digit : text) {
      const int value = values_[static_cast<unsigned char>(digit)];
      if (value < 0) {
        if (skipped.find(digit) == std::string_view::npos) return std::nullopt;
        continue;
      }
      pending = pending << bits_ | value;
      count += bits_;
      if (count >= 8) {
        count -= 8;
        bytes += static_cast<char>(pending >> count);
      }
    }
    if (count >= bits_) return std::nullopt;
    return bytes;
  }

 private:
  int bits_;
  std::string_view digits_;
  std::array<int, 256> values_{};
};

constexpr std::string_view kStandardDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlSafeDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr Alphabet kBase64(6, kStandardDigits, kUrlSafeDigits);
constexpr Alphabet kBase64UrlSafe(6, kUrlSafeDigits, kStandardDigits);
constexpr Alphabet kBase32(5, "abcdefghijklmnopqrstuvwxyz234567",
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
constexpr Alphabet kHex(4, "0123456789abcdef", "0123456789ABCDEF");

std::string_view WithoutPadding(std::string_view text) {
  return text.substr(0, text.find_last_not_of("= \t\r\n") + 1);
}

}  // namespace

std::string base64::Encode(std::string_view bytes) {
  std::string text = kBase64.Encode(bytes);
  text.append((4 - text.size() % 4) % 4, '=');
  return text;
}

std::string base64::EncodeUrlSafe(std::string_view bytes) { return kBase64UrlSafe.Encode(bytes); }

std::optional<std::string> base64::Decode(std::string_view text) {
  return kBase64.Decode(WithoutPadding(text), " \t\r\n");
}

std::string base32::Encode(std::string_view bytes) { return kBase32.Encode(bytes); }

std::optional<std::string> base32::Decode(std::string_view text) {
  return kBase32.Decode(WithoutPadding(text));
}

std::string hex::Encode(std::string_view bytes) { return kHex.Encode(bytes); }

std::optional<std::string> hex::Decode(std::string_view text) { return kHex.Decode(text); }

}  // namespace tovimar

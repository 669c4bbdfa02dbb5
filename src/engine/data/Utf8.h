#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Text by Unicode character. A byte that begins no valid sequence counts as one character and
/// reads as U+FFFD, so any bytes can be walked.
namespace tovimar::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

bool IsValid(std::string_view text);
std::size_t Length(std::string_view text);
/// Reads the character at byte `offset`, which must be inside the text, and moves past it.
char32_t Next(std::string_view text, std::size_t& offset);
/// The byte at which character `index` (from 0) begins; the text's size when it has no more.
std::size_t Offset(std::string_view text, std::size_t index);
/// At most `count` characters from character `first` (from 0) on.
std::string_view Sub(std::string_view text, std::size_t first,
                     std::size_t count = std::string_view::npos);
std::vector<std::string_view> Characters(std::string_view text);

std::u32string Decode(std::string_view text);
std::string Encode(char32_t character);
std::string Encode(std::u32string_view characters);
/// The text with U+FFFD for every stray byte.
std::string Repair(std::string_view text);
std::string_view WithoutByteOrderMark(std::string_view text);

}  // namespace tovimar::utf8

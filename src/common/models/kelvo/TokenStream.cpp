/*
 * Builds the token bytes in memory, each token being a 16-bit code with its payload behind it. The
 * last token written decides whether numbers join the open list or start another, so the order of
 * calls shapes the output. A list's count stands before its items and is corrected whenever the
 * list grows.
 */
#include "common/models/kelvo/TokenStream.h"

#include <cstring>

#include "engine/data/LittleEndian.h"

namespace tovimar::common {

using little_endian::Append;

void TokenStream::WriteName(std::string_view name) { WriteText(Token::Name, name); }

void TokenStream::WriteString(std::string_view text) {
  // Set even for an empty text, so that numbers written next start a new list.
  last_ = Token::Semicolon;
  if (text.empty()) return;
  WriteText(Token::String, text);
  WriteToken(Token::Semicolon);
}

void TokenStream::BeginObject(std::string_view name) {
  WriteName(name);
  WriteToken(Token::OpenBrace);
}

void TokenStream::EndObject() { WriteToken(Token::CloseBrace); }

void TokenStream::WriteIntegers(std::initializer_list<std::int64_t> numbers) {
  AppendIntegers(Token::IntegerList, numbers);
}

void TokenStream::WriteFloats(std::initializer_list<double> numbers) {
  ExtendList(Token::FloatList, numbers.size());
  for (const double number : numbers) Append<float>(bytes_, static_cast<float>(number));
}

void TokenStream::WriteWords(std::string_view bytes) {
  // The count is in words, so the length has to be a multiple of 4; 12 bytes count as 3 items.
  ExtendList(Token::IntegerList, bytes.size() / sizeof(std::uint32_t));
  bytes_ += bytes;
}

void TokenStream::WriteIntegersAsFloatList(std::initializer_list<std::int64_t> numbers) {
  AppendIntegers(Token::FloatList, numbers);
}

void TokenStream::WriteToken(Token token) {
  Append<std::uint16_t>(bytes_, static_cast<std::uint16_t>(token));
  last_ = token;
}

void TokenStream::WriteText(Token token, std::string_view text) {
  WriteToken(token);
  Append<std::uint32_t>(bytes_, static_cast<std::uint32_t>(text.size()));
  bytes_ += text;
}

void TokenStream::AppendIntegers(Token list, std::initializer_list<std::int64_t> numbers) {
  ExtendList(list, numbers.size());
  for (const std::int64_t number : numbers) {
    Append<std::uint32_t>(bytes_, static_cast<std::uint32_t>(number));
  }
}

// Callers append exactly `count` items right after this. Writing {1, 2} and then {3} gives one
// list token, the count 3 and three items.
void TokenStream::ExtendList(Token list, std::size_t count) {
  if (last_ != list) {
    WriteToken(list);
    // An offset stays valid when the string reallocates, where a pointer would not.
    countOffset_ = bytes_.size();
    count_ = 0;
    Append<std::uint32_t>(bytes_, 0);
  }
  count_ += static_cast<std::uint32_t>(count);
  std::memcpy(bytes_.data() + countOffset_, &count_, sizeof count_);
}

}  // namespace tovimar::common

#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tovimar::common {

/// The binary tokens of a Kelvo file. Numbers of one kind that follow each other share a list, also
/// across the records that they belong to.
class TokenStream {
 public:
  void WriteName(std::string_view name);
  /// Ends the open list. An empty text writes no token.
  void WriteString(std::string_view text);
  /// A name and an opening brace.
  void BeginObject(std::string_view name);
  void EndObject();

  /// Each is cut to its low 32 bits.
  void WriteIntegers(std::initializer_list<std::int64_t> numbers);
  void WriteFloats(std::initializer_list<double> numbers);
  /// Whole 32-bit words, as part of a list of integers.
  void WriteWords(std::string_view bytes);
  /// Integers in the place of floats, as the format has them for a bone's offsets.
  void WriteIntegersAsFloatList(std::initializer_list<std::int64_t> numbers);

  const std::string& Bytes() const { return bytes_; }

 private:
  enum class Token : std::uint16_t {
    Name = 0x01,
    String = 0x02,
    IntegerList = 0x06,
    FloatList = 0x07,
    OpenBrace = 0x0a,
    CloseBrace = 0x0b,
    Semicolon = 0x14,
  };

  void WriteToken(Token token);
  void WriteText(Token token, std::string_view text);
  void AppendIntegers(Token list, std::initializer_list<std::int64_t> numbers);
  /// Opens a list of that kind unless one is open, and counts the items about to be written.
  void ExtendList(Token list, std::size_t count);

  std::string bytes_;
  Token last_ = Token::Semicolon;
  std::size_t countOffset_ = 0;
  std::uint32_t count_ = 0;
};

}  // namespace tovimar::common

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/Text.h"
#include "engine/data/Encoding.h"
#include "engine/data/Limits.h"
#include "engine/data/TableNotation.h"
#include "engine/data/Utf8.h"

namespace tovimar::notation {
namespace {

struct SyntaxError {
  const char* reason;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

/// The entries of one table that have a key.
struct KeyedEntries {
  Record record;
  bool onlyNumbers = true;
};

Value MakeTable(List positional, KeyedEntries keyed) {
  if (keyed.record.empty()) return positional;

  Record merged;
  for (std::size_t i = 0; i < positional.size(); ++i) {
    merged.Set(std::to_string(i + 1), positional[i]);
  }
  for (const auto& [key, value] : keyed.record) {
    if (!merged.Contains(key)) merged.Set(key, value);
  }
  Value table = std::move(merged);
  if (!keyed.onlyNumbers) return table;
  List sequence = Items(table);
  return sequence.size() == table.Fields().size() ? Value(std::move(sequence)) : table;
}

class Parser {
 public:
  explicit Parser(std::string_view text)
      : begin_(text.data()), at_(begin_), end_(begin_ + text.size()) {}

  Value ReadDocument() {
    SkipBlanks();
    const char* start = at_;
    if (ReadName() != "return") at_ = start;
    Value value = ReadValue(0);
    Accept(';');
    SkipBlanks();
    if (at_ != end_) throw SyntaxError{"text after the value"};
    return value;
  }

  std::ptrdiff_t Line() const { return std::count(begin_, at_, '\n') + 1; }

 private:
  char Peek(std::ptrdiff_t ahead = 0) const { return ahead < end_ - at_ ? at_[ahead] : '\0'; }

  void SkipBlanks() {
    while (at_ != end_) {
      if (IsBlank(*at_)) {
        ++at_;
      } else if (*at_ == '-' && Peek(1) == '-') {
        SkipComment();
      } else {
        return;
      }
    }
  }

  void SkipComment() {
    at_ += 2;
    if (AtLongBracket()) {
      ReadLongString();
    } else {
      at_ = std::find(at_, end_, '\n');
    }
  }

  bool Accept(char token) {
    SkipBlanks();
    if (at_ == end_ || *at_ != token) return false;
    ++at_;
    return true;
  }

  std::string_view ReadName() {
    const char* start = at_;
    while (IsNameStart(Peek()) || (at_ != start && IsDigit(Peek()))) ++at_;
    return {start, at_};
  }

  Value ReadValue(int depth) {
    SkipBlanks();
    const char first = Peek();
    if (IsDigit(first) || first == '-' || first == '+' || first == '.') return ReadNumber();
    if (first == '{') return ReadTable(depth + 1);
    if (first == '"' || first == '\'') return ReadQuoted();
    if (AtLongBracket()) return ReadLongString();

    const std::string_view name = ReadName();
    if (name == "true" || name == "false") return name == "true";
    if (name == "nil") return {};
    throw SyntaxError{"a value is missing"};
  }

  Value ReadNumber() {
    const char* start = at_;
    std::int64_t whole = 0;
    const auto [stop, error] = std::from_chars(at_, end_, whole);
    at_ = stop;
    if (error == std::errc() && Peek() != '.' && !IsNameStart(Peek())) return whole;

    at_ = start + 1;
    while (IsDigit(Peek()) || IsNameStart(Peek()) || Peek() == '.' ||
           ((Peek() == '-' || Peek() == '+') && (at_[-1] | 0x20) == 'e')) {
      ++at_;
    }
    const auto number = text::ParseNumber({start, at_});
    if (!number) throw SyntaxError{"a malformed number"};
    return *number;
  }

  Value ReadTable(int depth) {
    if (depth > kMaxDocumentDepth) throw SyntaxError{"tables nested too deeply"};
    ++at_;
    const auto first = std::ssize(positional_);
    std::optional<KeyedEntries> keyed;
    while (!Accept('}')) {
      if (const Value key = ReadKey(depth); key.IsNil()) {
        Value value = ReadValue(depth);
        positional_.push_back(std::move(value));
      } else {
        if (!keyed) keyed.emplace();
        keyed->onlyNumbers &= key.IsNumber();
        keyed->record.Set(key.ToString(), ReadValue(depth));
      }
      if (!Accept(',') && !Accept(';') && Peek() != '}') throw SyntaxError{"a comma is missing"};
    }

    List items(std::make_move_iterator(positional_.begin() + first),
               std::make_move_iterator(positional_.end()));
    positional_.resize(static_cast<std::size_t>(first));
    return keyed ? MakeTable(std::move(items), std::move(*keyed)) : Value(std::move(items));
  }

  /// Reads `name=` or `[key]=`; gives nil before a positional entry.
  Value ReadKey(int depth) {
    if (IsNameStart(Peek())) {
      const char* start = at_;
      const std::string_view name = ReadName();
      if (Accept('=')) return name;
      at_ = start;
    } else if (Peek() == '[' && !AtLongBracket()) {
      ++at_;
      Value key = ReadValue(depth);
      if (!(key.IsNumber() || key.IsString() || key.IsBool()) || !Accept(']') || !Accept('=')) {
        throw SyntaxError{"a malformed key"};
      }
      return key;
    }
    return {};
  }

  std::string ReadQuoted() {
    const char quote = *at_++;
    std::string bytes;
    for (char c = TakeInString(); c != quote; c = TakeInString()) {
      bytes += c == '\\' ? ReadEscape() : c;
    }
    return bytes;
  }

  char TakeInString() {
    if (at_ == end_) throw SyntaxError{"an unfinished string"};
    return *at_++;
  }

  char ReadEscape() {
    constexpr std::string_view kLetters = "abfnrtv";
    constexpr std::string_view kMeanings = "\a\b\f\n\r\t\v";
    const char c = TakeInString();
    if (const auto index = kLetters.find(c); index != std::string_view::npos)
      return kMeanings[index];
    if (c == 'x') {
      const auto byte = hex::Decode(std::string{TakeInString(), TakeInString()});
      if (!byte) throw SyntaxError{"a malformed escape"};
      return byte->front();
    }
    if (c == '\r' && Peek() == '\n') return *at_++;
    if (!IsDigit(c)) return c;

    int code = c - '0';
    for (int digits = 1; digits < 3 && IsDigit(Peek()); ++digits) code = code * 10 + (*at_++ - '0');
    if (code > 255) throw SyntaxError{"a malformed escape"};
    return static_cast<char>(code);
  }

  bool AtLongBracket() const {
    if (Peek() != '[') return false;
    std::ptrdiff_t ahead = 1;
    while (Peek(ahead) == '=') ++ahead;
    return Peek(ahead) == '[';
  }

  std::string_view ReadLongString() {
    std::string closer = "]";
    for (++at_; *at_++ == '=';) closer += '=';
    closer += ']';
    if (Peek() == '\r') ++at_;
    if (Peek() == '\n') ++at_;

    const std::string_view rest(at_, end_);
    const std::size_t length = rest.find(closer);
    if (length == std::string_view::npos) throw SyntaxError{"an unfinished long string"};
    at_ += length + closer.size();
    return rest.substr(0, length);
  }

  const char* begin_;
  const char* at_;
  const char* end_;
  /// The positional entries of all open tables, so that each list is allocated once.
  std::vector<Value> positional_;
};

}  // namespace

Result<Value> Parse(std::string_view text) {
  if (text.size() > kMaxDocumentBytes) return Fail("the table text is too large");
  Parser parser(utf8::WithoutByteOrderMark(text));
  try {
    return parser.ReadDocument();
  } catch (const SyntaxError& error) {
    return Fail("malformed table text in line {}: {}", parser.Line(), error.reason);
  }
}

}  // namespace tovimar::notation

#include "engine/script/detail/Checkpoints.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

#include <fmt/format.h>

namespace tovimar::script::detail {
namespace {

bool IsNameByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
         (byte >= 'A' && byte <= 'Z') || byte == '_';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || IsLineEnd(c); }

/// Reads the code as the interpreter's lexer does, far enough to tell keywords and brackets from
/// texts, comments and numbers.
class Reader {
 public:
  explicit Reader(std::string_view code) : code_(code) {}

  enum class Kind { kEnd, kName, kOpen, kClose, kOther };
  struct Token {
    Kind kind = Kind::kEnd;
    std::string_view text;
    /// Where the token ends in the code.
    std::size_t end = 0;
  };

  Token Next() {
    SkipBlanksAndComments();
    if (at_ >= code_.size()) return {Kind::kEnd, {}, at_};
    const std::size_t start = at_;
    const char c = code_[at_];
    if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
      SkipNumber();
      return Made(Kind::kOther, start);
    }
    if (IsNameByte(c)) {
      while (at_ < code_.size() && IsNameByte(code_[at_])) ++at_;
      return Made(Kind::kName, start);
    }
    if (c == '"' || c == '\'') {
      SkipQuoted(c);
      return Made(Kind::kOther, start);
    }
    if (c == '[') {
      if (const int level = LongBracketLevel(); level >= 0) {
        SkipLong(level);
        return Made(Kind::kOther, start);
      }
    }
    ++at_;
    if (c == '(' || c == '[' || c == '{') return Made(Kind::kOpen, start);
    if (c == ')' || c == ']' || c == '}') return Made(Kind::kClose, start);
    return Made(Kind::kOther, start);
  }

 private:
  char Peek(std::size_t ahead) const {
    return at_ + ahead < code_.size() ? code_[at_ + ahead] : '\0';
  }

  Token Made(Kind kind, std::size_t start) const {
    return {kind, code_.substr(start, at_ - start), at_};
  }

  void SkipBlanksAndComments() {
    while (at_ < code_.size()) {
      const char c = code_[at_];
      if (IsBlank(c)) {
        ++at_;
      } else if (c == '-' && Peek(1) == '-') {
        at_ += 2;
        if (Peek(0) == '[') {
          if (const int level = LongBracketLevel(); level >= 0) {
            SkipLong(level);
            continue;
          }
        }
        while (at_ < code_.size() && !IsLineEnd(code_[at_])) ++at_;
      } else {
        return;
      }
    }
  }

  /// The number of '=' in a long bracket "[==[" at the reading place, or -1 where there is none.
  int LongBracketLevel() const {
    std::size_t ahead = 1;
    while (Peek(ahead) == '=') ++ahead;
    return Peek(ahead) == '[' ? static_cast<int>(ahead - 1) : -1;
  }

  void SkipLong(int level) {
    const std::string closing =
        fmt::format("]{}]", std::string(static_cast<std::size_t>(level), '='));
    const std::size_t found = code_.find(closing, at_ + static_cast<std::size_t>(level) + 2);
    at_ = found == std::string_view::npos ? code_.size() : found + closing.size();
  }

  /// A text ends at its quote; an end of line ends it too soon, unless escaped, where "\r\n" or
  /// "\n\r" is one, or after "\z", which skips all blanks.
  void SkipQuoted(char quote) {
    ++at_;
    while (at_ < code_.size() && code_[at_] != quote && !IsLineEnd(code_[at_])) {
      if (code_[at_++] != '\\' || at_ >= code_.size()) continue;
      const char escaped = code_[at_++];
      if (escaped == 'z') {
        while (at_ < code_.size() && IsBlank(code_[at_])) ++at_;
      } else if (IsLineEnd(escaped) && IsLineEnd(Peek(0)) && Peek(0) != escaped) {
        ++at_;
      }
    }
    at_ = std::min(at_ + 1, code_.size());
  }

  /// As the lexer does: letters, digits and points, and a sign after an exponent's letter.
  void SkipNumber() {
    const char exponent = (code_[at_] == '0' && (Peek(1) | 0x20) == 'x') ? 'p' : 'e';
    char previous = '\0';
    while (at_ < code_.size()) {
      const char c = code_[at_];
      const bool sign = (c == '-' || c == '+') && (previous | 0x20) == exponent;
      if (!IsNameByte(c) && c != '.' && !sign) return;
      previous = c;
      ++at_;
    }
  }

  std::string_view code_;
  std::size_t at_ = 0;
};

bool IsKeyword(std::string_view name) {
  static constexpr std::string_view kKeywords[] = {
      "and",      "break",  "do",   "else", "elseif", "end",  "false", "for",
      "function", "goto",   "if",   "in",   "local",  "nil",  "not",   "or",
      "repeat",   "return", "then", "true", "until",  "while"};
  return std::ranges::find(kKeywords, name) != std::end(kKeywords);
}

/// Whether a statement may begin after the token: it ends an expression or a statement, or opens
/// a block. Elsewhere `goto` is a name like any other.
bool EndsStatement(const Reader::Token& token) {
  if (token.kind == Reader::Kind::kEnd || token.kind == Reader::Kind::kClose) return true;
  if (token.kind == Reader::Kind::kOpen) return false;
  const char first = token.text.front();
  if (token.kind == Reader::Kind::kOther) {
    // A number, a text, the end of a label or of a statement.
    return IsDigit(first) || first == '"' || first == '\'' || first == '[' || first == ';' ||
           first == ':' || (first == '.' && token.text.size() > 1);
  }
  static constexpr std::string_view kBeforeExpressions[] = {
      "and",   "elseif", "for", "function", "goto",  "if",   "in",
      "local", "not",    "or",  "return",   "until", "while"};
  return std::ranges::find(kBeforeExpressions, token.text) == std::end(kBeforeExpressions);
}

}  // namespace

CheckpointNames NamesOutside(std::string_view code) {
  // Every name that begins with one that the code lacks is lacking too.
  std::string stem = "__checkpoint";
  while (code.find(stem) != std::string_view::npos) stem += '_';
  return {.function = stem, .turns = stem + "_turns"};
}

std::string AddCheckpoints(std::string_view code, const CheckpointNames& names) {
  const std::string checkpoint = fmt::format(" {0} = {0} + 1 if {0} >= {1} then {0} = {2}() end;",
                                             names.turns, kTurnsPerCheckpoint, names.function);
  std::string result;
  result.reserve(code.size() + code.size() / 8);
  std::size_t copied = 0;
  const auto insertAt = [&](std::size_t at) {
    result.append(code.substr(copied, at - copied));
    result.append(checkpoint);
    copied = at;
  };
  const auto insertAfter = [&](const Reader::Token& token) { insertAt(token.end); };

  Reader reader(code);
  int depth = 0;
  /// The bracket depth of each `while` and `for` whose `do` is yet to come.
  std::vector<int> loops;
  /// Between `function` and the end of its parameters: 1 before the '(', 2 inside.
  int parameters = 0;
  /// Where a `goto` stands that is a jump if a label's name follows it.
  std::optional<std::size_t> jump;
  Reader::Token previous;
  for (Reader::Token token = reader.Next(); token.kind != Reader::Kind::kEnd;
       previous = token, token = reader.Next()) {
    if (jump && token.kind == Reader::Kind::kName && !IsKeyword(token.text)) {
      // Before it, as a label may end its block.
      insertAt(*jump);
    }
    jump.reset();
    switch (token.kind) {
      case Reader::Kind::kOpen:
        ++depth;
        if (parameters == 1 && token.text == "(") parameters = 2;
        break;
      case Reader::Kind::kClose:
        --depth;
        if (parameters == 2) {
          parameters = 0;
          insertAfter(token);
        }
        break;
      case Reader::Kind::kName:
        if (token.text == "while" || token.text == "for") {
          loops.push_back(depth);
        } else if (token.text == "do") {
          if (!loops.empty() && loops.back() == depth) {
            loops.pop_back();
            insertAfter(token);
          }
        } else if (token.text == "repeat") {
          insertAfter(token);
        } else if (token.text == "function") {
          parameters = 1;
        } else if (token.text == "goto" && EndsStatement(previous)) {
          jump = token.end - token.text.size();
        }
        break;
      default:
        break;
    }
  }
  result.append(code.substr(copied));
  return result;
}

}  // namespace tovimar::script::detail

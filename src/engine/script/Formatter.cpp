/*
 * Re-indents script text line by line without parsing it. The text is compiled first, so the
 * scanner can count on balanced blocks. For each line it counts what opens and closes: the net
 * change moves the level for the lines after it, while closers at the front pull the line itself
 * back. An open long string or comment is remembered between lines, so they must be scanned in
 * order, each one once.
 */
#include "engine/script/Formatter.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/Text.h"
#include "engine/script/Script.h"

namespace tovimar::script {
namespace {

constexpr std::string_view kIndent = "    ";

// std::isalnum is undefined for negative values, which a plain char can hold, hence the cast.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

/// The level of a long bracket "[==[" at `at`, or -1.
int LongBracket(std::string_view line, std::size_t at) {
  if (at >= line.size() || line[at] != '[') return -1;
  std::size_t end = at + 1;
  while (end < line.size() && line[end] == '=') ++end;
  // For "[==[" at 0, end stops at 3, so the level is 3 - 0 - 1 = 2; "[[" gives 0 and "[=x" gives
  // -1.
  return end < line.size() && line[end] == '[' ? static_cast<int>(end - at - 1) : -1;
}

/// What closes a long bracket of that level: "]==]".
std::string LongClose(int level) {
  return "]" + std::string(static_cast<std::size_t>(level), '=') + "]";
}

/// Reads the code of one line, keeping the state of long strings and comments between lines.
class LineScanner {
 public:
  struct Counts {
    int leadingCloses = 0;
    int change = 0;
    bool startsInLongText = false;
  };

  Counts Scan(std::string_view line) {
    Counts counts;
    counts.startsInLongText = longLevel_ >= 0;
    bool leading = true;
    std::size_t at = 0;
    if (longLevel_ >= 0) {
      const std::string close = LongClose(longLevel_);
      const std::size_t end = line.find(close);
      if (end == std::string_view::npos) return counts;
      at = end + close.size();
      longLevel_ = -1;
      leading = false;
    }
    while (at < line.size()) {
      const char c = line[at];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++at;
        continue;
      }
      if (line.substr(at, 2) == "--") {
        const int level = LongBracket(line, at + 2);
        if (level < 0) break;
        at = SkipLong(line, at + 2, level);
        // leading is left as it was, so an "end" after a comment still pulls its line back.
        continue;
      }
      if (c == '"' || c == '\'') {
        at = SkipQuoted(line, at);
        leading = false;
        continue;
      }
      if (const int level = LongBracket(line, at); level >= 0) {
        at = SkipLong(line, at, level);
        leading = false;
        continue;
      }
      if (IsWordChar(c)) {
        std::size_t end = at;
        while (end < line.size() && IsWordChar(line[end])) ++end;
        Word(line.substr(at, end - at), leading, counts);
        at = end;
        continue;
      }
      if (c == '{' || c == '(') {
        ++counts.change;
      } else if (c == '}' || c == ')') {
        --counts.change;
        if (leading) ++counts.leadingCloses;
        // leading stays set here, so "})" at the front gives two leading closes and a change of
        // -2.
        ++at;
        continue;
      }
      leading = false;
      ++at;
    }
    return counts;
  }

 private:
  static void Word(std::string_view word, bool& leading, LineScanner::Counts& counts) {
    // "while", "for" and "if" are not counted themselves, since the "do" or "then" that follows
    // them opens the block.
    if (word == "function" || word == "do" || word == "then" || word == "repeat") {
      ++counts.change;
    } else if (word == "end" || word == "until") {
      --counts.change;
      if (leading) {
        ++counts.leadingCloses;
        return;
      }
    } else if (word == "elseif") {
      // Closes one block, and the "then" that follows opens the next: "elseif x then" has a change
      // of -1 + 1 = 0 and one leading close, so only its own line moves back.
      --counts.change;
      if (leading) ++counts.leadingCloses;
    } else if (word == "else") {
      if (leading) ++counts.leadingCloses;
    }
    leading = false;
  }

  static std::size_t SkipQuoted(std::string_view line, std::size_t at) {
    const char quote = line[at++];
    while (at < line.size() && line[at] != quote) at += line[at] == '\\' ? 2 : 1;
    // A backslash as the last character carries at beyond the end, which the limit corrects.
    return std::min(at + 1, line.size());
  }

  std::size_t SkipLong(std::string_view line, std::size_t at, int level) {
    const std::string close = LongClose(level);
    // The search starts behind the opening bracket, which is level + 2 characters long.
    const std::size_t end = line.find(close, at + static_cast<std::size_t>(level) + 2);
    if (end == std::string_view::npos) {
      longLevel_ = level;
      return line.size();
    }
    return end + close.size();
  }

  int longLevel_ = -1;
};

}  // namespace

Result<std::string> FormatCode(std::string_view code) {
  if (auto compiled = Chunk::Compile(code, "code"); !compiled) return compiled.GetError();
  std::string out;
  out.reserve(code.size() + code.size() / 4);
  LineScanner scanner;
  int level = 0;
  std::size_t start = 0;
  // With <=, text that ends in a line break gets one last empty round; the break below ends the
  // loop.
  while (start <= code.size()) {
    const std::size_t end = std::min(code.find('\n', start), code.size());
    const std::string_view raw = code.substr(start, end - start);
    const LineScanner::Counts counts = scanner.Scan(raw);
    if (counts.startsInLongText) {
      // Blanks may belong to the string here, so the line is copied untouched, even where the
      // string ends in it.
      out += raw;
    } else if (const std::string_view line = text::Trim(raw); !line.empty()) {
      // At level 2 a line "end" has one leading close and gets one indent; the change of -1 then
      // makes the level 1 for the next line.
      for (int i = std::max(0, level - counts.leadingCloses); i > 0; --i) out += kIndent;
      out += line;
    }
    level = std::max(0, level + counts.change);
    if (end == code.size()) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace tovimar::script

#include "host/core/CmdParser.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/data/Pattern.h"

namespace tovimar::host {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t WordLength(std::string_view text) {
  const auto isWordCharacter = [](char c) {
    return IsDigit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  return std::find_if_not(text.begin(), text.end(), isWordCharacter) - text.begin();
}

}  // namespace

std::string_view CmdParser::Head() const {
  return std::string_view(text_).substr(std::min(text_.find_first_not_of(kBlanks), text_.size()));
}

std::string_view CmdParser::NextToken() const {
  const std::string_view head = Head();
  return head.substr(0, head.find_first_of(kBlanks));
}

std::string CmdParser::Take(std::size_t length) {
  const std::string_view head = Head();
  std::string taken(head.substr(0, length));
  text_.erase(0, text_.size() - head.size() + length);
  return taken;
}

template <typename T>
std::optional<T> CmdParser::TakeToken(std::optional<T> parsed) {
  if (parsed) Take(NextToken().size());
  return parsed;
}

std::optional<std::string> CmdParser::ParseOption() {
  const std::string_view token = NextToken();
  if (token.size() < 2 || token[0] != '-' || IsDigit(token[1])) return std::nullopt;
  const std::size_t length = WordLength(token.substr(1));
  if (length == 0) return std::nullopt;
  return Take(length + 1).substr(1);
}

Record CmdParser::ParseOptions() {
  Record options;
  while (const auto option = ParseOption()) options.Set(*option, true);
  return options;
}

std::optional<std::string> CmdParser::ParseString() {
  const std::string_view head = Head();
  if (head.empty()) return std::nullopt;

  std::string quoted;
  for (std::size_t i = 1; head[0] == '"' && i < head.size(); ++i) {
    if (head[i] == '"') {
      Take(i + 1);
      return quoted;
    }
    if (head.substr(i).starts_with("\\\"") || head.substr(i).starts_with("\\\\")) ++i;
    quoted += head[i];
  }
  return Take(NextToken().size());
}

std::optional<std::string> CmdParser::ParseWord() {
  const std::size_t length = WordLength(Head());
  if (length == 0) return std::nullopt;
  return Take(length);
}

std::optional<std::int64_t> CmdParser::ParseInt() {
  return TakeToken(text::ParseInteger(NextToken()));
}
std::optional<double> CmdParser::ParseNumber() { return TakeToken(text::ParseNumber(NextToken())); }

std::optional<bool> CmdParser::ParseBool() {
  const std::string_view token = NextToken();
  if (token == "true" || token == "on") return TakeToken<bool>(true);
  if (token == "false" || token == "off") return TakeToken<bool>(false);
  return std::nullopt;
}

std::optional<std::string> CmdParser::ParseFormated(const Pattern& pattern) {
  const auto match = pattern.Find(Head());
  if (!match || match->begin != 0) return std::nullopt;
  std::string found(match->captures.empty() ? match->text : match->captures.front());
  Take(match->end);
  return found;
}

std::string CmdParser::Quote(std::string_view text) {
  return '"' + text::ReplaceAll(text::ReplaceAll(text, "\\", "\\\\"), "\"", "\\\"") + '"';
}

}  // namespace tovimar::host

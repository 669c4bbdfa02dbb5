/*
 * Takes command lines apart: leading options into a record, names to decide whether a command may
 * be relayed, and passwords to be masked. The helpers work on views of the caller's text, while
 * the results own their strings.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/CommandText.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Text.h"
#include "host/core/CmdParser.h"

namespace tovimar::ruz {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kMask = "***";

bool IsNameCharacter(char c) { return c == '_' || std::isalnum(static_cast<unsigned char>(c)); }

std::string_view SkipBlanks(std::string_view text) {
  // Text of blanks alone gives npos, which substr would reject; the minimum turns it into an empty
  // view.
  return text.substr(std::min(text.find_first_not_of(kBlanks), text.size()));
}

std::string_view FirstWord(std::string_view text) {
  return text.substr(0, text.find_first_of(kBlanks));
}

Value OptionValue(std::string_view afterName) {
  if (afterName.empty()) return true;
  if (afterName.starts_with('=')) afterName.remove_prefix(1);
  if (afterName == "true" || afterName == "false") return afterName == "true";
  return afterName;
}

}  // namespace

ParsedOption ParseOption(std::string_view text) {
  const std::string_view head = SkipBlanks(text);
  const std::string_view word = FirstWord(head);
  // A name needs two characters or more after the dash, so "-p" and "--x" are no options and the
  // text comes back untouched, leading blanks included.
  if (word.size() < 3 || word[0] != '-' || !IsNameCharacter(word[1])) {
    return {.rest = std::string(text)};
  }
  return {std::string(word.substr(1)), std::string(SkipBlanks(head.substr(word.size())))};
}

ParsedOptions ParseOptions(std::string_view text) {
  Record options;
  ParsedOption next = ParseOption(text);
  // Stops at the first word that is no option. "-size=12 -flag go" gives `size` the text "12",
  // `flag` true, and "go" as the rest.
  for (; next.option; next = ParseOption(next.rest)) {
    const std::string_view option = *next.option;
    const std::string_view name(option.begin(), std::ranges::find_if_not(option, IsNameCharacter));
    options.Set(name, OptionValue(option.substr(name.size())));
  }
  return {std::move(options), std::move(next.rest)};
}

bool IsRelayable(std::string_view command) {
  command = text::Trim(command);
  if (command.starts_with('/')) command.remove_prefix(1);
  const std::string_view name = FirstWord(command);
  // Here the first argument decides: "/ruz cmd" is not relayed.
  if (name == "ruz") return host::CmdParser(command.substr(name.size())).ParseString() != "cmd";
  return !name.empty() && name != "activate" && name != "setblock";
}

std::string MaskPasswordOption(std::string_view text) {
  constexpr std::string_view kOption = "-password";
  std::string masked;
  for (std::size_t at = text.find(kOption); at != std::string_view::npos; at = text.find(kOption)) {
    masked += text.substr(0, at + kOption.size());
    text.remove_prefix(at + kOption.size());
    const std::string_view value = FirstWord(text);
    // Left as it is when no value is attached or when the name goes on, as in "-passwordHint".
    if (value.empty() || IsNameCharacter(value[0])) continue;
    // For "-password=abc go", the value "=abc" is replaced and the result is "-password=*** go".
    masked.append("=").append(kMask);
    text.remove_prefix(value.size());
  }
  return masked.append(text);
}

Record MaskPassword(Record options) {
  // Set only where there is one, so that other records gain no password field.
  if (options.Contains("password")) options.Set("password", kMask);
  return options;
}

}  // namespace tovimar::ruz

/*
 * Cuts a committed text down to the part that can serve as a name. Both patterns share one scan,
 * which skips to the first ASCII letter and runs on while the pattern's own test accepts the
 * character. Apply prefers a validator's function, then the two known names, and otherwise keeps
 * the text.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Validator.h"

namespace tovimar::ruz::blockly::Validator {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Follows>
std::optional<std::string> FirstRun(std::string_view text, Follows follows) {
  // With "12ab_3 c", VarName gives "ab_3" and FuncName gives "ab_".
  std::size_t start = 0;
  while (start < text.size() && !IsLetter(text[start])) ++start;
  if (start == text.size()) return std::nullopt;
  std::size_t end = start + 1;
  while (end < text.size() && follows(text[end])) ++end;
  return std::string(text.substr(start, end - start));
}

}  // namespace

std::optional<std::string> VarName(std::string_view text) {
  return FirstRun(text, [](char c) { return IsLetter(c) || IsDigit(c) || c == '_'; });
}

std::optional<std::string> FuncName(std::string_view text) {
  return FirstRun(text, [](char c) { return IsLetter(c) || c == '_'; });
}

std::string Apply(const BlockValidator& validator, const std::string& text) {
  if (validator.function) return validator.function(text).value_or("");
  if (validator.name == "VarName") return VarName(text).value_or("");
  if (validator.name == "FuncName") return FuncName(text).value_or("");
  return text;
}

}  // namespace tovimar::ruz::blockly::Validator

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar {
class Pattern;
}

namespace tovimar::host {

/// Reads a command's text from its head, skipping blanks first. What is not there reads as absent
/// and leaves the text as it was.
class CmdParser {
 public:
  explicit CmdParser(std::string_view text) : text_(text) {}

  /// "-name", where the name is a letter or "_" followed by letters, digits and "_".
  std::optional<std::string> ParseOption();
  /// The leading options, each mapped to true.
  Record ParseOptions();
  /// Everything up to the next blank, or a text in double quotes, where \" and \\ are escapes.
  std::optional<std::string> ParseString();
  /// A run of letters, digits and "_".
  std::optional<std::string> ParseWord();
  /// The number readers and ParseBool take whole words only: "12abc" is no number.
  std::optional<std::int64_t> ParseInt();
  std::optional<double> ParseNumber();
  /// "true" or "on", "false" or "off".
  std::optional<bool> ParseBool();
  /// What the pattern matches at the head: its first capture, or else the whole match.
  std::optional<std::string> ParseFormated(const Pattern& pattern);

  /// What is left, without its leading blanks.
  std::string Rest() const { return std::string(Head()); }

  /// The form of `text` that ParseString reads back whole.
  static std::string Quote(std::string_view text);

 private:
  std::string_view Head() const;
  std::string_view NextToken() const;
  /// Passes over `length` bytes of the head and gives them.
  std::string Take(std::size_t length);
  template <typename T>
  std::optional<T> TakeToken(std::optional<T> parsed);

  std::string text_;
};

}  // namespace tovimar::host

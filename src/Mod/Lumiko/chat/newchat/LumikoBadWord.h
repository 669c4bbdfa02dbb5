#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The chat's banned-word filter: `Use<LumikoBadWord>()`. Each entry of its list becomes a pattern
/// that also finds the entry with punctuation, blanks and Chinese commas or full stops between its
/// characters. Matching is on bytes and gives what a backtracking matcher with greedy separator
/// runs gives, in time linear in the text for each pattern (the sub-results are memoised).
class LumikoBadWord {
 public:
  /// An entry cut into its characters (each the exact bytes of one UTF-8 character); an empty
  /// list matches nothing, one character matches itself.
  struct Pattern {
    std::vector<std::string> characters;
  };

  /// Loads "Mod/Lumiko/chat/newchat/BadWords.txt", one entry a line.
  LumikoBadWord();
  explicit LumikoBadWord(const std::vector<std::string>& entries);
  ~LumikoBadWord();
  LumikoBadWord(LumikoBadWord&&) noexcept;
  LumikoBadWord& operator=(LumikoBadWord&&) noexcept;

  static Pattern BadwordToReg(std::string_view badword);

  /// Stars in place of every match, entry by entry in list order, each on the text as the entries
  /// before it left it. A value that is no text comes back as it is.
  Value FilterString(const Value& text) const;
  std::string FilterString(std::string text) const;
  /// False for a value that is no text.
  bool HasBadWord(const Value& text) const;
  /// Only printable ASCII, the 20 Chinese punctuation marks and the CJK characters from U+4E00
  /// to U+9FA5 stay.
  static std::string FilterSymbol(std::string_view word);

  std::size_t Size() const;

 private:
  struct Compiled;

  std::vector<Compiled> patterns_;
};

}  // namespace tovimar::lumiko

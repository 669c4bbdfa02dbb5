#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovimar::host {

/// Masks forbidden words in what other players have written: `Use<BadWordFilter>()`. The words are
/// the lines of assets/host/BadWords.txt and those of the setting `bad_words`, between commas.
class BadWordFilter {
 public:
  BadWordFilter();

  /// Each character of such a word, in any case, becomes "*".
  std::string FilterString(std::string text) const;

 private:
  std::vector<std::string> words_;
};

}  // namespace tovimar::host

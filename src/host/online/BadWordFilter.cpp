/*
 * Masks the words one after another, each on the result of those before it.
 */
#include "host/online/BadWordFilter.h"

#include "engine/core/Text.h"
#include "engine/data/Utf8.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Environment.h"

namespace tovimar::host {

BadWordFilter::BadWordFilter()
    : words_(text::Words(text::ToLower(fs::ReadResource("host/BadWords.txt").ValueOr("") + ',' +
                                       GetEnvironment().Setting("bad_words", "")),
                         ",\r\n")) {}

std::string BadWordFilter::FilterString(std::string text) const {
  for (const std::string& word : words_) {
    // Offsets found in this copy are used in the text, so lowering must keep byte positions.
    const std::string lower = text::ToLower(text);
    std::string masked;
    std::size_t from = 0;
    for (auto at = lower.find(word); at != std::string::npos; at = lower.find(word, from)) {
      // One star per character, though the search moves by bytes: a word of two common Chinese
      // characters gives "**" but advances six.
      masked.append(text, from, at - from).append(utf8::Length(word), '*');
      from = at + word.size();
    }
    text = masked.append(text, from);
  }
  return text;
}

}  // namespace tovimar::host

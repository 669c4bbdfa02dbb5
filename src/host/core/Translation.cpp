/*
 * Looks up shown texts in a table that is read once, at construction, for the configured language.
 * A text without an entry comes back unchanged, so a missing or unreadable table is logged and
 * leaves the source wording. The free functions work on the shared instance.
 */
#include "host/core/Translation.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"

namespace tovimar::host {

Translation::Translation() : language_(GetEnvironment().Setting("lang", kChinese)) {
  if (language_ == kChinese) return;
  const auto file = fs::ReadResource("languages/" + language_ + ".json");
  const Result<Value> table = file ? json::Decode(*file) : file.GetError();
  if (!table) {
    log::Warn("Translation", "no texts for the language {}: {}", language_, table.Message());
    return;
  }
  for (const auto& [text, translated] : table->Fields()) table_[text] = translated.TextOr(text);
}

std::string Translation::Translate(std::string_view text) const {
  const auto found = table_.find(text);
  return found == table_.end() ? std::string(text) : found->second;
}

std::string Translation::Format(std::string_view pattern, fmt::format_args arguments) const {
  try {
    // Only the pattern as written in the source is checked at compile time. A translation with one
    // "{}" too many makes vformat throw, and the untranslated pattern then takes the same
    // arguments.
    return fmt::vformat(Translate(pattern), arguments);
  } catch (const fmt::format_error& error) {
    log::Warn("Translation", "the translation of \"{}\" does not fit: {}", pattern, error.what());
    return fmt::vformat(pattern, arguments);
  }
}

std::string L(std::string_view text) { return Use<Translation>().Translate(text); }

std::string TranslateAndFormat(fmt::string_view pattern, fmt::format_args arguments) {
  return Use<Translation>().Format({pattern.data(), pattern.size()}, arguments);
}

}  // namespace tovimar::host

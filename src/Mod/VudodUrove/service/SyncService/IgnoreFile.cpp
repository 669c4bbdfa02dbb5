/*
 * Builds one pattern per line of the ignore file and searches for it anywhere in a path, so the
 * line "log" also drops "catalog.txt".
 */
#include "Mod/VudodUrove/service/SyncService/IgnoreFile.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/fs/Files.h"

namespace tovimar::vudod {

Pattern UserPattern(std::string_view source) {
  auto pattern = Pattern::Compile(source);
  return pattern ? std::move(*pattern) : Pattern(Pattern::Escape(source));
}

void IgnoreFiles(const fs::Path& worldpath, std::vector<LocalFile>& files) {
  // A missing or unreadable ignore file counts as an empty text, not as an error.
  const std::string lines = fs::ReadFile(worldpath / ".tovignore").ValueOr("");
  std::vector<Pattern> patterns;
  for (const std::string& line : text::Words(lines, "\r\n")) patterns.push_back(UserPattern(line));
  std::erase_if(files, [&patterns](const LocalFile& file) {
    return std::ranges::any_of(
        patterns, [&file](const Pattern& pattern) { return pattern.FoundIn(file.filename); });
  });
}

}  // namespace tovimar::vudod

/*
 * Expands aliases in file names and reads the files. SetPathAlias and FormatFilename both turn the
 * alias to lower case, which is what makes them meet.
 */
#include "Mod/DivivurOravEroruvAra/App/ui/Core/Helper.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/PrettyPrinter.h"
#include "engine/core/Text.h"
#include "engine/data/Pattern.h"
#include "engine/fs/Files.h"
#include "host/world/Files.h"

namespace tovimar::ruz::early {

void Helper::SetPathAlias(std::string_view alias, std::string path) {
  aliases_[text::ToLower(alias)] = std::move(path);
}

std::string Helper::FormatFilename(std::string_view name) const {
  // In a pattern "%%" is one percent sign, so "%UI%/a.html" becomes kFolder followed by "/a.html".
  static const Pattern kAlias("%%(.-)%%");
  return kAlias.Replace(name, [this](const Pattern::Match& match) {
    const auto found = aliases_.find(text::ToLower(match.captures[0]));
    return found == aliases_.end() ? std::string(match.text) : found->second;
  });
}

std::optional<std::string> Helper::ReadFile(std::string_view name) const {
  const std::string path = FormatFilename(name);
  // An empty name gives nothing and logs nothing; ParseScriptNode relies on this for scripts
  // without `src`.
  if (path.empty()) return std::nullopt;
  if (auto text = fs::ReadFile(host::Files::FindFile(path).value_or(""))) return *std::move(text);
  Print("ERROR: read file failed: " + path + ' ');
  return std::nullopt;
}

}  // namespace tovimar::ruz::early

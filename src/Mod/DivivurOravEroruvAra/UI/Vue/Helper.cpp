/*
 * Turns addresses with %alias% parts into paths and reads the texts behind them. ReadFile expands
 * a name with FormatFilename, makes it canonical and looks in files_ before ReadConfined goes to
 * the disk or the resources. Aliases are kept as functions and called at each use, so expansion
 * and the folder test both see the folders as they are at that moment.
 */
#include "Mod/DivivurOravEroruvAra/UI/Vue/Helper.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "engine/data/Pattern.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Time.h"
#include "host/world/WorldCommon.h"

namespace tovimar::ruz::ui {
namespace {

std::string WorldDirectory() { return Use<host::WorldCommon>().GetWorldDirectory(); }

}  // namespace

Helper::Helper() : begun_(Now()) {
  SetPathAlias("ui", "Mod/DivivurOravEroruvAra/UI");
  SetPathAlias("vue", "Mod/DivivurOravEroruvAra/UI/Vue");
  SetPathAlias("tutorial", "Mod/DivivurOravEroruvAra/Tutorial");
  // Passed as a function, not as its result, so the alias follows the world directory when that
  // changes.
  SetPathAlias("world_directory", WorldDirectory);
}

void Helper::SetPathAlias(std::string_view alias, std::string path) {
  SetPathAlias(alias, [path = std::move(path)] { return path; });
}

void Helper::SetPathAlias(std::string_view alias, std::function<std::string()> path) {
  aliases_.insert_or_assign(text::ToLower(alias), std::move(path));
}

// "%VUE%//Page/a.html" becomes "Mod/DivivurOravEroruvAra/UI/Vue/Page/a.html". Slashes are
// collapsed last, because an alias or "@" can bring in doubled ones.
std::string Helper::FormatFilename(std::string_view name) const {
  static const Pattern kAlias("%%(.-)%%");
  static const Pattern kSlashes("/+");
  std::string path = kAlias.Replace(name, [this](const Pattern::Match& match) {
    const auto found = aliases_.find(text::ToLower(match.captures[0]));
    return found == aliases_.end() ? std::string() : found->second();
  });
  if (path.starts_with('@')) path.replace(0, 1, WorldDirectory());
  return kSlashes.Replace(path, "/");
}

const std::string* Helper::ReadFile(std::string_view name) {
  const std::string path = ToCanonicalFilePath(FormatFilename(name));
  if (path.empty()) return nullptr;
  if (const auto found = files_.find(path); found != files_.end()) return &found->second;

  auto text = ReadConfined(text::ReplaceAll(path, "\\", "/"));
  // Only a successful read is kept, so a name that failed is tried, and logged, again at the next
  // call.
  if (text) return &files_.emplace(path, *std::move(text)).first->second;
  Print(fmt::format("ERROR: read file failed: {} ", path));
  return nullptr;
}

std::optional<std::string> Helper::ReadConfined(const std::string& path) const {
  // Only an absolute path can count as lying under an alias; a relative one is looked up as a
  // resource.
  const bool isUnderAlias = std::ranges::any_of(aliases_, [&](const auto& alias) {
    const std::string folder = alias.second();
    return !folder.empty() && fs::Path(path).is_absolute() && fs::IsInside(folder, path);
  });
  auto text = isUnderAlias ? fs::ReadFile(path) : fs::ReadResource(path);
  return text ? std::optional(*std::move(text)) : std::nullopt;
}

void Helper::BeginTime() { begun_ = Now(); }

void Helper::EndTime(std::string_view label, bool reset) {
  Use<RUZ>().INFO.Format("{} 耗时: {}ms", label, (Now() - begun_) / std::chrono::milliseconds(1));
  if (reset) BeginTime();
}

}  // namespace tovimar::ruz::ui

/*
 * Reads the asset list from comma-separated text into a map by name, and finds the client's own
 * folder.
 */
#include "host/online/AssetManifest.h"

#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Environment.h"

namespace tovimar::host {

Result<std::size_t> AssetManifest::LoadManifest(const std::filesystem::path& file) {
  const auto content = fs::ReadFile(file);
  if (!content) return content.GetError();
  std::map<std::string, Entry, std::less<>> entries;
  for (const std::string& line : text::Words(*content, "\r\n")) {
    const std::vector<std::string> fields = text::Split(line, ",");
    // A comma within a name makes a fourth field, so such a line is skipped.
    if (fields.size() != 3 || fields[0].empty()) continue;
    const auto size = text::ParseInteger(fields[2]);
    if (!size) continue;
    // A repeated name overwrites the earlier entry and counts once: the lines "a,x,1" and "a,y,2"
    // give 1 and leave size 2.
    entries[std::string(text::Trim(fields[0]))] = {std::string(text::Trim(fields[1])), *size};
  }
  entries_ = std::move(entries);
  return entries_.size();
}

const AssetManifest::Entry* AssetManifest::Find(std::string_view name) const {
  const auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : &found->second;
}

std::filesystem::path GetCurrentRedistFolder() {
  const Environment& environment = GetEnvironment();
  if (const auto folder = environment.Setting("redist_folder")) return *folder;
  return environment.dataFolder / "redist";
}

}  // namespace tovimar::host

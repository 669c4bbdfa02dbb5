/*
 * Brings world paths to one form and tests folders and names for being a world's.
 */
#include "host/world/WorldPaths.h"

#include <algorithm>

#include "engine/fs/Files.h"

namespace tovimar::host {

fs::Path NormalWorldPath(const fs::Path& path) {
  const fs::Path normal = fs::Resolve(path).lexically_normal();
  // A path such as "worlds/a/" has an empty filename, and its parent path is "worlds/a".
  return normal.has_filename() ? normal : normal.parent_path();
}

bool IsWorldFolder(const fs::Path& folder) {
  return fs::IsFile(folder / kTagFile) || fs::IsFile(folder / kWorldConfigFile);
}

bool IsWorldFolderName(std::string_view name) {
  constexpr std::size_t kLongestName = 200;
  // Unsigned, since as signed chars the bytes of UTF-8 names could be negative and count as below
  // a space.
  const auto isForbidden = [](unsigned char byte) {
    return byte < ' ' || byte == '/' || byte == '\\' || byte == ':';
  };
  return !name.empty() && name.size() <= kLongestName && name.front() != '.' &&
         std::ranges::none_of(name, isForbidden);
}

}  // namespace tovimar::host

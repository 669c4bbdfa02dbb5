#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/fs/Paths.h"

namespace tovimar::host {

/// Finds the files that a world's content names.
namespace Files {

/// An existing file: in the open world, else among the assets, else in the data folder. An absolute
/// name must lie in the world or in the data folder, so the name may be a script's.
std::optional<fs::Path> FindFile(std::string_view name);
/// A path as the open world would name it; absent for one outside it.
std::optional<std::string> RelativeToWorldPath(const fs::Path& path);
/// A path in the open world as a full path; empty with no world open.
fs::Path WorldPathToFullPath(std::string_view path);
/// How a full path is named from the data folder, the application's root, and from the open world.
struct ResolvedPath {
  std::optional<std::string> relativeToRootPath;
  std::optional<std::string> relativeToWorldPath;
};
ResolvedPath ResolveFilePath(const fs::Path& path);
/// For a command that takes a path. The person may name any; a world's script or a peer only one in
/// the open world or in the data folder.
Result<> CheckCommandPath(const fs::Path& path);

}  // namespace Files

}  // namespace tovimar::host

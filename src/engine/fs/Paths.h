#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/core/Result.h"

/// Paths are UTF-8. Every function in this namespace takes a relative path as Resolve does, so
/// "temp/a.zip" is in the data folder whatever the process's working folder is. An absolute path
/// needs no runtime state.
namespace tovimar::fs {

using Path = std::filesystem::path;

/// An absolute path as it is, a relative one under the current state's data folder. The empty path
/// stays empty and names nothing.
Path Resolve(const Path& path);

/// The one way from an outside name (a server's, an archive's, a peer's, a script's) to a path:
/// the absolute path of `name` under `folder`. "\" counts as "/". Refused are a name that is empty
/// or the folder itself, an absolute name or one with a drive, any ".." segment, a NUL byte, and a
/// name that a symbolic link leads out of the folder.
Result<Path> Confine(const Path& folder, std::string_view name);
/// The tests of Confine that need no disk: whether the name alone would leave the folder that it
/// is joined to. For long lists of names whose links were checked already.
bool LeavesFolder(std::string_view name);
/// Whether `path` is `folder` or lies below it, once symbolic links are followed.
bool IsInside(const Path& folder, const Path& path);

/// The file with a resource path such as "Mod/VudodUrove/cellar/Theme.css": the one in the data
/// folder, where updates install newer files, else the one among the assets. The name is confined
/// to each, so it may be a script's.
std::optional<Path> FindResource(std::string_view name);

}  // namespace tovimar::fs

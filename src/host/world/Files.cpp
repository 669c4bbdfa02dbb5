/*
 * Resolves file names against the open world and the data folder, and limits which paths commands
 * may use. The world directory is asked for on each call, so results follow the world that is open
 * at that moment. Paths are normalised before they are made relative, since that step compares
 * text only.
 */
#include "host/world/Files.h"

#include "engine/fs/Files.h"
#include "host/core/CommandManager.h"
#include "host/core/GameLogic.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host {
namespace {

bool IsOurs(const fs::Path& path) {
  return Files::RelativeToWorldPath(path) || fs::IsInside(NormalWorldPath("."), path);
}

}  // namespace

std::optional<fs::Path> Files::FindFile(std::string_view name) {
  // An absolute name is settled here and never falls through to the searches below.
  if (const fs::Path path(name); path.is_absolute()) {
    return IsOurs(path) && fs::IsFile(path) ? std::optional(path) : std::nullopt;
  }
  if (const std::string world = GameLogic::GetWorldDirectory(); !world.empty()) {
    // A name that Confine refuses, or that is no file in the world, goes on to the resource
    // search.
    if (const auto path = fs::Confine(world, name); path && fs::IsFile(*path)) return *path;
  }
  return fs::FindResource(name);
}

std::optional<std::string> Files::RelativeToWorldPath(const fs::Path& path) {
  const std::string world = GameLogic::GetWorldDirectory();
  if (world.empty() || !fs::IsInside(world, path)) return std::nullopt;
  return NormalWorldPath(path).lexically_relative(NormalWorldPath(world)).string();
}

fs::Path Files::WorldPathToFullPath(std::string_view path) {
  const std::string world = GameLogic::GetWorldDirectory();
  if (world.empty()) return {};
  return NormalWorldPath(fs::Path(world) / path);
}

Files::ResolvedPath Files::ResolveFilePath(const fs::Path& path) {
  // Both names are set for a file in a world inside the data folder, and neither for a file
  // outside both.
  ResolvedPath resolved{.relativeToWorldPath = RelativeToWorldPath(path)};
  if (const fs::Path root = NormalWorldPath("."); fs::IsInside(root, path)) {
    resolved.relativeToRootPath = NormalWorldPath(path).lexically_relative(root).generic_string();
  }
  return resolved;
}

Result<> Files::CheckCommandPath(const fs::Path& path) {
  // The folder is what counts, since commands add endings to the name.
  const fs::Path folder = NormalWorldPath(("." / path).parent_path());
  if (!Use<CommandManager>().IsRunningUnasked() || IsOurs(folder)) return {};
  return Fail("{} is outside the data folder", path.string());
}

}  // namespace tovimar::host

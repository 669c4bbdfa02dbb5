#include "host/world/Files.h"

#include "engine/fs/Files.h"
#include "host/core/GameLogic.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host {

std::optional<fs::Path> Files::FindFile(std::string_view name) {
  if (const fs::Path path(name); path.is_absolute()) {
    const bool isAllowed = RelativeToWorldPath(path) || fs::IsInside(NormalWorldPath("."), path);
    return isAllowed && fs::IsFile(path) ? std::optional(path) : std::nullopt;
  }
  if (const std::string world = GameLogic::GetWorldDirectory(); !world.empty()) {
    if (const auto path = fs::Confine(world, name); path && fs::IsFile(*path)) return *path;
  }
  return fs::FindResource(name);
}

std::optional<std::string> Files::RelativeToWorldPath(const fs::Path& path) {
  const std::string world = GameLogic::GetWorldDirectory();
  if (world.empty() || !fs::IsInside(world, path)) return std::nullopt;
  return NormalWorldPath(path).lexically_relative(NormalWorldPath(world)).string();
}

}  // namespace tovimar::host

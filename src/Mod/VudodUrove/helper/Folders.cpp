#include "Mod/VudodUrove/helper/Folders.h"

#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod::Utils {

std::string GetFileData(std::string_view path) { return fs::ReadFile(path).ValueOr(""); }

std::string GetWorldFolderFullPath() { return fs::Resolve(host::kWorldsFolder).string(); }

std::string GetRootFolderFullPath() {
  const std::string external = GetEnvironment().Setting("external_storage", "");
  return (external.empty() ? GetEnvironment().dataFolder / "" : fs::Path(external) / "tovimar/")
      .string();
}

std::string GetTempFolderFullPath() { return GetRootFolderFullPath() + "temp/"; }

std::string GetWorldPathByFolderName(std::string_view folderName) {
  if (!host::IsWorldFolderName(folderName)) return {};
  return fmt::format("{}/{}/", GetWorldFolderFullPath(), folderName);
}

std::string GetFolderName() {
  const auto components = text::Words(Use<host::WorldCommon>().GetWorldPath(), "/\\");
  return components.empty() ? "" : components.back();
}

bool IsSharedWorld(const WorldInstance& world) {
  return world.shared || world.project.memberCount > 1 || IsSharedWorldPath(world.worldpath);
}

bool IsSharedWorldPath(std::string_view worldpath) {
  return !worldpath.empty() && fs::IsInside(fs::Path(host::kWorldsFolder) / "_shared", worldpath);
}

}  // namespace tovimar::vudod::Utils

/*
 * Builds the module's folder paths as text and decides whether a world is shared. A configured
 * external storage takes the place of the data folder as root.
 */
#include "Mod/VudodUrove/helper/Folders.h"

#include "engine/fs/Files.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "host/world/WorldPaths.h"

namespace tovimar::vudod::Utils {

std::string GetRootFolderFullPath() {
  const std::string external = GetEnvironment().Setting("external_storage", "");
  // Joining "" leaves a separator at the end, which GetTempFolderFullPath needs because it appends
  // plain text.
  return (external.empty() ? GetEnvironment().dataFolder / "" : fs::Path(external) / "tovimar/")
      .string();
}

std::string GetTempFolderFullPath() { return GetRootFolderFullPath() + "temp/"; }

std::string GetWorldPathByFolderName(std::string_view folderName) {
  if (!host::IsWorldFolderName(folderName)) return {};
  return fmt::format("{}/{}/", GetWorldFolderFullPath(), folderName);
}

bool IsSharedWorld(const WorldInstance& world) {
  // One sign is enough. A member count of 1 is not such a sign.
  return world.shared || world.project.memberCount > 1 || IsSharedWorldPath(world.worldpath);
}

bool IsSharedWorldPath(std::string_view worldpath) {
  // An empty path is ruled out before the folder test.
  return !worldpath.empty() && fs::IsInside(fs::Path(host::kWorldsFolder) / "_shared", worldpath);
}

}  // namespace tovimar::vudod::Utils

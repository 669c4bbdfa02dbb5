/*
 * Opens the signed-in user's home world, creating it first when it is missing, and saves worlds of
 * its generator with the quick save. The folder name doubles as the seed.
 */
#include "host/world/HomeWorld.h"

#include "engine/runtime/State.h"
#include "host/core/GameLogic.h"
#include "host/online/UserRecord.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host {

Result<> HomeWorld::Enter() {
  const auto& username = Use<UserRecord>().username;
  if (!username) return Error{L("请先登录")};
  const std::string name = *username + "_main";
  const fs::Path folder = fs::Path(kWorldsFolder) / name;
  // A name that fails the check goes to CreateWorld even if such a folder exists, so nothing is
  // opened unless that call succeeds.
  if (!IsWorldFolderName(name) || !IsWorldFolder(folder)) {
    const auto created = CreateNewWorld::CreateWorld(
        {.worldname = name, .worldGenerator = std::string(kGenerator), .seed = name});
    if (!created) return created.GetError();
  }
  WorldCommon::OpenWorld(folder);
  return {};
}

Result<> TamberlynMiniChunkGenerator::OnSaveWorld() { return GameLogic::QuickSave(); }

}  // namespace tovimar::host

/*
 * Converts between this mod's typed world records and the untyped ones that common::CacheProjectId
 * stores.
 */
#include "Mod/VudodUrove/database/CacheProjectId.h"

#include "common/records/CacheProjectId.h"

namespace tovimar::vudod::CacheProjectId {

bool SetProjectIdInfo(ProjectId pid, const OnlineWorld& worldInfo) {
  return common::CacheProjectId::SetProjectIdInfo(pid, ToValue(worldInfo).Fields());
}

// Empty when there is no record, and also when the stored one does not convert.
std::optional<ProjectIdInfo> GetProjectIdInfo(ProjectId pid) {
  const auto info = common::CacheProjectId::GetProjectIdInfo(pid);
  return info ? FromValue<ProjectIdInfo>(Value(*info)) : std::nullopt;
}

}  // namespace tovimar::vudod::CacheProjectId

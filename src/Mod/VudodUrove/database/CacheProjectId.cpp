#include "Mod/VudodUrove/database/CacheProjectId.h"

#include "engine/runtime/State.h"
#include "host/core/LocalData.h"

namespace tovimar::vudod::CacheProjectId {
namespace {

std::string KeyOf(ProjectId pid) { return "pid" + std::to_string(pid); }

}  // namespace

bool SetProjectIdInfo(ProjectId pid, const OnlineWorld& worldInfo) {
  return Use<host::LocalData>().SaveLocalData(KeyOf(pid), ToValue(ProjectIdInfo{pid, worldInfo}));
}

std::optional<ProjectIdInfo> GetProjectIdInfo(ProjectId pid) {
  return FromValue<ProjectIdInfo>(Use<host::LocalData>().LoadLocalData(KeyOf(pid)));
}

}  // namespace tovimar::vudod::CacheProjectId

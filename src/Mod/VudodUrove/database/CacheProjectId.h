#pragma once

#include <optional>

#include "Mod/VudodUrove/service/WevoraService/OnlineWorld.h"

/// The platform's record of each world that was opened by its project id, kept on this machine so
/// that the world can be opened again from its cached archive.
namespace tovimar::vudod::CacheProjectId {

struct ProjectIdInfo {
  ProjectId pid = 0;
  OnlineWorld worldInfo;

  static void Fields(auto& self, auto&& field) {
    field("pid", self.pid);
    field("worldInfo", self.worldInfo);
  }
};

/// False when it could not be saved.
bool SetProjectIdInfo(ProjectId pid, const OnlineWorld& worldInfo);
std::optional<ProjectIdInfo> GetProjectIdInfo(ProjectId pid);

}  // namespace tovimar::vudod::CacheProjectId

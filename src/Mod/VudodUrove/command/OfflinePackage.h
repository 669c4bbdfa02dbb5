#pragma once

#include "Mod/VudodUrove/store/Ids.h"

namespace tovimar::vudod {

/// `/loadworld -d`: keeps a project's world on this machine as a package, in place of an older one,
/// and then fires "download_offline_world_finish".
void DownloadOfflinePackage(ProjectId projectId);

}  // namespace tovimar::vudod

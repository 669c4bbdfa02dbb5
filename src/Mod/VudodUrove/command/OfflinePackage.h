#pragma once

#include <string>

#include "Mod/VudodUrove/store/Ids.h"
#include "engine/core/Callback.h"

namespace tovimar::vudod {

/// `/loadworld -d`: keeps a project's world on this machine as a package, in place of an older one,
/// and then fires "download_offline_world_finish". `done` hears whether the package is there. The
/// download page shows `title`, or else the address that is fetched.
void DownloadOfflinePackage(ProjectId projectId, Callback<bool> done = {}, std::string title = {});

}  // namespace tovimar::vudod

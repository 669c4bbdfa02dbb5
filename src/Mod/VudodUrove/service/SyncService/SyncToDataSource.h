#pragma once

#include <memory>

#include "Mod/VudodUrove/service/SyncService/SyncRun.h"

namespace tovimar::vudod::SyncToDataSource {

/// Uploads the selected world's folder to its repository, creating the project if need be, and then
/// updates the platform's records. It never reports before it returns. Run one sync at a time.
std::shared_ptr<SyncRun> Init(SyncCallback callback);

}  // namespace tovimar::vudod::SyncToDataSource

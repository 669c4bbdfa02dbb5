#pragma once

#include <memory>

#include "Mod/VudodUrove/service/SyncService/SyncRun.h"

namespace tovimar::vudod::SyncToLocal {

/// Brings the selected world's folder to the state of its repository at `lastCommitId`. It may
/// report before it returns. Null, after a Failed report, when the world has no commit or no usable
/// folder; and without a report when no world is selected. Run one sync at a time.
std::shared_ptr<SyncRun> Init(SyncCallback callback);

}  // namespace tovimar::vudod::SyncToLocal

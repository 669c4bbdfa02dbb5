#pragma once

#include <map>
#include <string>

#include "engine/core/Result.h"
#include "engine/fs/Paths.h"

// Changes several files of a world as one step. They are staged outside the world, so that nothing
// half-written is ever listed or uploaded; one rename then commits them, and they are moved in.

namespace tovimar::host {

/// Contents by name, relative to the world's folder.
using WorldFiles = std::map<std::string, std::string>;

/// Stages and commits. From then on the change will be made, even if the process is killed.
Result<> CommitWorldFiles(const fs::Path& worldFolder, const WorldFiles& files);
/// Moves the committed change, if there is one, into the world.
Result<> FinishCommittedSave(const fs::Path& worldFolder);
/// Both steps.
Result<> WriteWorldFiles(const fs::Path& worldFolder, const WorldFiles& files);

/// Finishes what an earlier run left, in every world; failures are logged.
void FinishCommittedSaves();

}  // namespace tovimar::host

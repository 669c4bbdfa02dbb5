#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Mod/VudodUrove/store/WorldInstance.h"
#include "local/Types.h"

// Steps for tests that upload and download worlds. Like the Shortcuts, they drive the current
// state.

namespace tovimar::test {

/// A world's tag file with these further attributes.
std::string TagXml(std::string_view name, std::int64_t projectId = 0, std::string_view more = {});
/// Writes files under a folder of the worlds folder, and gives that folder with its final "/".
std::string PutWorld(std::string_view folder, const local::WorldFiles& files);
/// Every file below a folder except git's, and the mod's own record, which each sync rewrites.
local::WorldFiles FilesOf(const std::filesystem::path& folder);

/// Runs until `done` holds, moving the clock in small steps whenever the network is idle.
void ElapseUntil(const std::function<bool()>& done);
/// Rebuilds the world list and selects the row of that folder name.
vudod::WorldInstance SelectWorld(std::string_view foldername);
std::optional<vudod::WorldStatus> CompareWorld(const std::string& worldpath);

struct SyncOutcome {
  /// "1/3 a.txt 下载中" for each progress report.
  std::vector<std::string> progress;
  /// The report that ended it: "finished", "file: " or "failed: " and the message, "RE-ENTRY" or
  /// "NEWWORLD". Empty when there was none.
  std::string end;
};

/// These run the selected world's sync until it has finished. It is asked to stop at the first
/// progress report that contains `cancelAt`.
SyncOutcome Upload(std::string_view cancelAt = {});
SyncOutcome Download(std::string_view cancelAt = {});

}  // namespace tovimar::test

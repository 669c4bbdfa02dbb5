#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Value.h"

/// The project records of worlds opened by their id, for opening them again without the network:
/// local data "pid" and the id, `{pid, worldInfo}`, kept in memory once written or read. Both
/// clients keep theirs here; the platform client's `worldInfo` is its world record.
namespace tovimar::common::CacheProjectId {

/// False when it could not be saved; it is kept in memory all the same.
bool SetProjectIdInfo(std::int64_t pid, const Record& worldInfo);
std::optional<Record> GetProjectIdInfo(std::int64_t pid);

}  // namespace tovimar::common::CacheProjectId

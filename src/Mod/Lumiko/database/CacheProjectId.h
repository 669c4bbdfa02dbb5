#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Value.h"

/// The project records of worlds entered before, for entering them again without the network:
/// local data "pid" and the id, `{pid, worldInfo}`, kept in memory once read.
namespace tovimar::lumiko::database::CacheProjectId {

/// False when it could not be saved; it is kept in memory all the same.
bool SetProjectIdInfo(std::int64_t pid, const Record& worldInfo);
std::optional<Record> GetProjectIdInfo(std::int64_t pid);

}  // namespace tovimar::lumiko::database::CacheProjectId

#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Value.h"

/// Which projects each user has rated from this machine: the local-data record "grade".
namespace tovimar::common::GradeLocalData {

using ProjectId = std::int64_t;

/// The whole record; empty when none, or something else, is stored.
Record GetAllData();
Value GetData(std::string_view key);
/// False when it could not be saved.
bool SetData(std::string_view key, Value value);

bool IsProjectIdExist(ProjectId projectId, std::string_view username);
/// False when it is there already, the name is empty or it could not be saved.
bool RecordProjectId(ProjectId projectId, std::string_view username);

}  // namespace tovimar::common::GradeLocalData

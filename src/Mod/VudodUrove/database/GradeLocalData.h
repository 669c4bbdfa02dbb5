#pragma once

#include <string_view>

#include "Mod/VudodUrove/store/Ids.h"

/// Which projects each user has rated from this machine: the local-data record "grade".
namespace tovimar::vudod::GradeLocalData {

bool IsProjectIdExist(ProjectId projectId, std::string_view username);
/// False when it is there already, the name is empty or it could not be saved.
bool RecordProjectId(ProjectId projectId, std::string_view username);

}  // namespace tovimar::vudod::GradeLocalData

#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"
#include "Mod/VudodUrove/store/Ids.h"

/// The user's rating of a project.
namespace tovimar::vudod::WevoraProjectRatesApi {

/// Answers with a list of at most one rating.
void GetRatedProject(ProjectId projectId, ReplyCallback done = {});
void CreateProjectRates(ProjectId projectId, int rate, ReplyCallback done = {});
void UpdateProjectRates(Id id, ProjectId projectId, int rate, ReplyCallback done = {});

}  // namespace tovimar::vudod::WevoraProjectRatesApi

#pragma once

#include "Mod/VudodUrove/service/Reply.h"
#include "Mod/VudodUrove/store/Ids.h"

/// The signed-in user's rating of a project, from 20 to 100. Both operations answer only on
/// success, and return false when nobody is signed in.
namespace tovimar::vudod::WevoraServiceRate {

/// Answers with a list of the user's ratings.
bool GetRatedProject(ProjectId projectId, Callback<const Value&> done);
/// Rates the project, or changes the rating that it has.
bool SetRatedProject(ProjectId projectId, int rate, Callback<const Value&> done = {});

}  // namespace tovimar::vudod::WevoraServiceRate

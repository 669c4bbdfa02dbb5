#pragma once

#include "Mod/VudodUrove/store/Ids.h"
#include "engine/core/Callback.h"

/// The user's rating of a project, in stars.
namespace tovimar::vudod::Grade {

inline constexpr int kStars = 5;

/// Rates the entered world's project, and answers only on success. False when it cannot be sent.
bool UpdateScore(int stars, Callback<> done = {});
/// Never answers when the request fails.
void IsRated(ProjectId projectId, Callback<bool> done);

}  // namespace tovimar::vudod::Grade

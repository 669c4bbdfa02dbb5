#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"
#include "Mod/VudodUrove/store/Ids.h"

namespace tovimar::vudod::WevoraProjectStarApi {

/// The stars that the user gave these projects today. Refuses when nobody is signed in.
void Search(const std::vector<ProjectId>& projectIds, ReplyCallback done = {});

}  // namespace tovimar::vudod::WevoraProjectStarApi

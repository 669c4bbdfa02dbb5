#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"

namespace tovimar::vudod::LessonOrganizationsApi {

void GetUserAllOrgs(ReplyCallback done = {});

}  // namespace tovimar::vudod::LessonOrganizationsApi

#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"
#include "Mod/VudodUrove/store/Ids.h"

namespace tovimar::vudod::AccountingOrgApi {

/// The answer's `data` lists the user's organisations; the role 0 asks for all.
void GetUserAllOrgs(Id roleId, ReplyCallback done = {});

}  // namespace tovimar::vudod::AccountingOrgApi

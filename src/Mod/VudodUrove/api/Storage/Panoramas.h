#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"
#include "Mod/VudodUrove/store/Ids.h"

namespace tovimar::vudod::StoragePanoramasApi {

/// The answer's `data` holds `token` and `key`.
void UploadToken(ProjectId projectId, std::string_view filename, ReplyCallback done = {});

}  // namespace tovimar::vudod::StoragePanoramasApi

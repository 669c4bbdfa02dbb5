#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"

namespace tovimar::vudod::WevoraRegionsApi {

/// Answers with every region: `id`, `parentId`, `name`, `level`.
void GetList(ReplyCallback done = {});

}  // namespace tovimar::vudod::WevoraRegionsApi

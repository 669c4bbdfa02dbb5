#pragma once

#include <vector>

#include "Mod/VudodUrove/service/WevoraService/OnlineWorld.h"

namespace tovimar::vudod {

/// One row for each online world, compared with its folder if it has one, then the rows that are
/// only on disk. A matched folder whose tag names another project gets the online one written in.
/// An online world whose name or owner cannot be a folder is logged and left out.
WorldList MergeWorldLists(const std::vector<OnlineWorld>& online, const WorldList& local,
                          UserId userId);

}  // namespace tovimar::vudod

#pragma once

#include <optional>
#include <string_view>

#include "Mod/VudodUrove/store/Ids.h"

namespace tovimar::vudod {

/// The project that a person means by "123" (below 99999), "p123" or a link with
/// "/pbl/project/123".
std::optional<ProjectId> GetProjectId(std::string_view typed);

}  // namespace tovimar::vudod

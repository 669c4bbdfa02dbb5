#pragma once

#include <string_view>
#include <vector>

#include "local/state/Projects.h"

/// What anybody may browse: the public projects that have been uploaded.
namespace tovimar::local::catalogue {

enum class Order { Newest, Popular };

/// `condition` is SQL over `p` (projects), `w` (worlds) and `u` (the owners).
std::vector<Project> Find(std::string_view condition, Args parameters, Order order);

}  // namespace tovimar::local::catalogue

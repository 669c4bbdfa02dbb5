#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tovimar::common {

/// The Authorization header for a URL; absent for a host that must not see it.
using Authorizer = std::function<std::optional<std::string>(const std::string& url)>;

}  // namespace tovimar::common

#pragma once

#include <string_view>

namespace tovimar::host {

/// The application's version, such as "0.1.0".
std::string_view ClientVersion();

}  // namespace tovimar::host

#pragma once

#include <optional>
#include <string_view>

namespace tovimar::vudod {

/// The behaviour event that a dotted text names; components after a known name are ignored.
std::optional<std::string_view> GetAction(std::string_view text);

}  // namespace tovimar::vudod

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovimar::ruz {

/// Copies of one world run side by side under different names; one that names none means this.
inline constexpr std::string_view kDefaultWorldName = "1";

inline std::string WorldNameOrDefault(const std::optional<std::string>& worldName) {
  return worldName && !worldName->empty() ? *worldName : std::string(kDefaultWorldName);
}

}  // namespace tovimar::ruz

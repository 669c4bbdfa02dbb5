#pragma once

#include <optional>
#include <string>

namespace tovimar::ruz {

/// Copies of one world run side by side under different names; one that names none means "1".
inline std::string WorldNameOrDefault(const std::optional<std::string>& worldName) {
  return worldName && !worldName->empty() ? *worldName : "1";
}

}  // namespace tovimar::ruz

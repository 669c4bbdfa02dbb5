#include "engine/core/Fields.h"

#include <algorithm>

namespace tovimar::detail {

void CopyMissingFields(const Record& source, std::span<const std::string_view> except,
                       Record& target) {
  for (const auto& [key, value] : source) {
    const bool excepted = std::find(except.begin(), except.end(), key) != except.end();
    if (!excepted && !target.Contains(key)) target.Set(key, value);
  }
}

}  // namespace tovimar::detail

#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace tovimar::common {

/// How long a stored copy serves in place of the network.
class CachePolicy {
 public:
  /// From "access plus 5 mins", "access plus 1 day 2 hours" or "access plus 0". A text of any other
  /// form gives the lifetime 0.
  explicit CachePolicy(std::string_view expiry);

  std::chrono::seconds GetLifetime() const { return lifetime_; }
  /// The date is in seconds since 1970.
  bool IsExpired(std::int64_t creationDate) const;

 private:
  std::chrono::seconds lifetime_;
};

}  // namespace tovimar::common

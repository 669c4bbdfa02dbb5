#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Subscription.h"
#include "engine/core/Text.h"
#include "engine/core/Value.h"

namespace tovimar::host {

/// The application's own pages that an address "zem://NAME?QUERY" opens, as "/open" does:
/// `Use<ZemPages>()`.
class ZemPages {
 public:
  /// Gets the query's fields, decoded. Replaces any earlier page of that name.
  using Opener = std::function<void(const Record& query)>;

  Subscription Register(std::string name, Opener open);
  static bool IsZemAddress(std::string_view address);
  /// Fails for an address that names no such page.
  Result<> Open(std::string_view address);

 private:
  StringMap<std::weak_ptr<Opener>> pages_;
};

}  // namespace tovimar::host

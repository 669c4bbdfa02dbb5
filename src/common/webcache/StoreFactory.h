#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/webcache/ResourceStore.h"

namespace tovimar::common {

/// Opens each cache store once and keeps it: `Use<StoreFactory>()`. A store is known by its name
/// and its database, whatever its kind.
class StoreFactory {
 public:
  /// Null when it cannot be opened; the next call tries again. Each kind has a default name.
  std::shared_ptr<ResourceStore> CreateStore(
      const std::optional<std::string>& name = {}, ServerType type = ServerType::Resources,
      const std::string& dbName = std::string(WebCacheDB::kDefaultName));
  /// Null unless it is open already.
  std::shared_ptr<ResourceStore> GetStore(
      const std::string& name,
      const std::string& dbName = std::string(WebCacheDB::kDefaultName)) const;
  /// Writes out what every open store's database holds, as before the client closes or restarts.
  /// False when one of them could not.
  bool FlushAll();

 private:
  std::map<std::pair<std::string, std::string>, std::shared_ptr<ResourceStore>> stores_;
};

}  // namespace tovimar::common

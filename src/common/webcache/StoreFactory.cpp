/*
 * Keeps a map from database and store name to the opened store, so repeated requests for one pair
 * share a single object. CreateStore looks there through GetStore first and adds only stores that
 * did open.
 */
#include "common/webcache/StoreFactory.h"

namespace tovimar::common {
namespace {

constexpr std::string_view kSecurityOrigin = "http://localhost";

}  // namespace

std::shared_ptr<ResourceStore> StoreFactory::CreateStore(const std::optional<std::string>& name,
                                                         ServerType type,
                                                         const std::string& dbName) {
  // The number of the type is part of the default name, so unnamed stores of two kinds do not meet
  // under one key.
  const std::string storeName = name.value_or(fmt::format("_default_{}", static_cast<int>(type)));
  if (auto open = GetStore(storeName, dbName)) return open;

  auto store = std::make_shared<ResourceStore>(type, dbName);
  if (!store->CreateOrOpen(kSecurityOrigin, storeName, "")) return nullptr;
  return stores_[{dbName, storeName}] = std::move(store);
}

std::shared_ptr<ResourceStore> StoreFactory::GetStore(const std::string& name,
                                                      const std::string& dbName) const {
  const auto found = stores_.find({dbName, name});
  return found == stores_.end() ? nullptr : found->second;
}

bool StoreFactory::FlushAll() {
  bool flushed = true;
  // Flush stands before `&&`, so a store is still flushed after an earlier one failed.
  for (const auto& [identity, store] : stores_) flushed = store->Flush() && flushed;
  return flushed;
}

}  // namespace tovimar::common

#include "host/online/WeVoraItemManager.h"

#include <algorithm>

#include "engine/runtime/State.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"

namespace tovimar::host {
namespace {

/// A list of item ids for each account name.
constexpr std::string_view kItemsKey = "user_items";

struct ExchangeRule {
  int id;
  int grantedItem;
};

constexpr ExchangeRule kRules[] = {
    {40006, 70014},  // The certificate of a verified name.
};

}  // namespace

bool WeVoraItemManager::HasGSItem(int gsid) const {
  const auto& username = Use<UserRecord>().username;
  const Value items = Use<LocalData>().LoadLocalData(kItemsKey);
  return username && std::ranges::count(items[*username].Items(), Value(gsid)) > 0;
}

bool WeVoraItemManager::DoExtendedCost(int ruleId) {
  const auto& username = Use<UserRecord>().username;
  const auto* rule = std::ranges::find(kRules, ruleId, &ExchangeRule::id);
  if (!username || rule == std::end(kRules)) return false;

  Value items = Use<LocalData>().LoadLocalData(kItemsKey);
  Value held = items[*username];
  held.Push(rule->grantedItem);
  items.Set(*username, std::move(held));
  return Use<LocalData>().SaveLocalData(kItemsKey, std::move(items));
}

}  // namespace tovimar::host

#include "host/online/WeVoraItemManager.h"

#include <algorithm>
#include <utility>

#include "engine/runtime/State.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"
#include "host/online/WevoraApi.h"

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

bool IsSignedIn(const Value& profile) {
  const auto& username = Use<UserRecord>().wevoraUsername;
  return username && profile["username"] == *username;
}

int BagNoOf(int gsid) {
  const ItemTemplate* item = WeVoraItemManager::GetItemTemplate(gsid);
  return item ? std::ranges::find(GlobalStore::Bags(), item->bagId, &Bag::id)->bagNo : 0;
}

}  // namespace

void WeVoraItemManager::StaticInit() {
  if (std::exchange(initialised_, true)) return;
  lifetime_.Keep(Use<Filters>().AddFilter("OnWeVoraLogin", [this](Args arguments) {
    LoadProfile();
    return arguments[0];
  }));
  if (Use<UserRecord>().wevoratoken) LoadProfile();
}

void WeVoraItemManager::LoadProfile(std::function<void()> done) {
  const auto take = [this, done = std::move(done)](const wevora::Answer& answer) {
    // A late answer may be that of the user before.
    if (answer.status == 200 && IsSignedIn(answer.data)) {
      profile_ = answer.data;
      filters_.ApplyFilters("loaded_all");
    }
    if (done) done();
  };
  wevora::user::profile({}, lifetime_.Bind(take));
}

Value WeVoraItemManager::GetProfile() const { return IsSignedIn(profile_) ? profile_ : Value(); }

void WeVoraItemManager::SetProfileExtra(const Value& userId, Value extra) {
  if (profile_.IsRecord() && profile_["id"] == userId) profile_.Set("extra", std::move(extra));
}

std::vector<WeVoraItemManager::Item> WeVoraItemManager::GetItems() const {
  std::vector<Item> items;
  const auto& username = Use<UserRecord>().username;
  if (!username) return items;

  const Value stored = Use<LocalData>().LoadLocalData(kItemsKey);
  for (const Value& granted : stored[*username].Items()) {
    const int gsId = static_cast<int>(granted.AsInteger().value_or(0));
    auto item = std::ranges::find(items, gsId, &Item::gsId);
    if (item == items.end()) item = items.insert(item, {gsId, BagNoOf(gsId)});
    ++item->copies;
  }
  return items;
}

int WeVoraItemManager::GetCopies(int gsid) const {
  const auto items = GetItems();
  const auto found = std::ranges::find(items, gsid, &Item::gsId);
  return found == items.end() ? 0 : found->copies;
}

const ItemTemplate* WeVoraItemManager::GetItemTemplate(int gsid) {
  const auto all = GlobalStore::Templates();
  const auto found = std::ranges::find(all, gsid, &ItemTemplate::gsId);
  return found == all.end() ? nullptr : &*found;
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

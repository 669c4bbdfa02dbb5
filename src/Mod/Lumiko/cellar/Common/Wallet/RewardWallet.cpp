#include "Mod/Lumiko/cellar/Common/Wallet/RewardWallet.h"

#include <algorithm>
#include <array>

#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/runtime/State.h"

namespace tovimar::lumiko::RewardWallet {
namespace {

constexpr std::array<std::int64_t, 3> kAddedCurrencies = {1, 2, 4};

}  // namespace

void Add(std::int64_t currencyId, std::int64_t amount) {
  Store& store = Use<Store>();
  Value record = store.Get(keys::kUserInfo);
  if (!record.IsRecord()) return;
  List wallet = record["user_wallets"].Items();
  const auto entry = std::ranges::find_if(
      wallet, [&](const Value& item) { return item["currency_id"].ToInteger() == currencyId; });
  if (entry == wallet.end()) {
    wallet.emplace_back(Record{{"currency_id", currencyId}, {"amount", amount}});
  } else if (std::ranges::find(kAddedCurrencies, currencyId) != kAddedCurrencies.end()) {
    entry->Set("amount", (*entry)["amount"].ToInteger().value_or(0) + amount);
  }
  record.Set("user_wallets", std::move(wallet));
  store.Set(keys::kUserInfo, std::move(record));
}

}  // namespace tovimar::lumiko::RewardWallet

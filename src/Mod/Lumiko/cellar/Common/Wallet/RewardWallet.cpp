/*
 * Books claimed rewards into the wallet list of the stored user record, row by row, and has an
 * open money bar drawn again after a row.
 */
#include "Mod/Lumiko/cellar/Common/Wallet/RewardWallet.h"

#include <algorithm>
#include <array>

#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/runtime/State.h"

namespace tovimar::lumiko::RewardWallet {
namespace {

constexpr std::array<std::int64_t, 3> kAddedCurrencies = {1, 2, 4};

}  // namespace

void RefreshMoney(const Value& currency, const Value& count) {
  const auto currencyId = currency.ToInteger();
  if (!currencyId) return;
  const std::int64_t amount = count.ToInteger().value_or(0);
  Store& store = Use<Store>();
  Value record = store.Get(keys::kUserInfo);
  if (!record.IsRecord()) return;
  List wallet = record["user_wallets"].Items();
  // The search and the changes work on a copy of the list, which reaches the store through the two
  // Set calls at the end. With 50 of currency 1 held, a reward of 20 makes 70; a currency not held
  // is appended with the reward's amount, and an unreadable count is taken as 0.
  const auto entry = std::ranges::find_if(
      wallet, [&](const Value& item) { return item["currency_id"].ToInteger() == currencyId; });
  if (entry == wallet.end()) {
    wallet.emplace_back(Record{{"currency_id", *currencyId}, {"amount", amount}});
  } else if (std::ranges::find(kAddedCurrencies, *currencyId) != kAddedCurrencies.end()) {
    entry->Set("amount", (*entry)["amount"].ToInteger().value_or(0) + amount);
  }
  record.Set("user_wallets", std::move(wallet));
  store.Set(keys::kUserInfo, std::move(record));
}

void AddRewards(const List& rewards, std::string_view idField, std::string_view amountField) {
  MainUIButtons& hud = Use<MainUIButtons>();
  for (const Value& reward : rewards) {
    RefreshMoney(reward[idField], reward[amountField]);
    if (!hud.IsMoneyBarOpen()) continue;
    hud.close_money_ui();
    hud.show_money_ui();
  }
}

}  // namespace tovimar::lumiko::RewardWallet

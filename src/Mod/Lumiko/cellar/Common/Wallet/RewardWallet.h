#pragma once

#include <string_view>

#include "engine/core/Value.h"

// The rule by which claimed rewards (of mail and tasks) reach the cached wallet: the `user_wallets`
// of the store's "user/info". Unlike CommonFunc's wallet changes, a currency that the wallet does
// not hold yet is appended, and an existing one that is not coins, vouchers or course vouchers
// (1, 2, 4) is left as it is.

namespace tovimar::lumiko::RewardWallet {

/// The currency and the amount as the service sends them, numbers or text. Nothing without a
/// currency or a stored user record; other fields of the record are kept.
void RefreshMoney(const Value& currency, const Value& count);

/// Adds each reward row, its currency under `idField` and its amount under `amountField`; after
/// each row the HUD's money bar, while it is open, opens again on the new wallet.
void AddRewards(const List& rewards, std::string_view idField, std::string_view amountField);

}  // namespace tovimar::lumiko::RewardWallet

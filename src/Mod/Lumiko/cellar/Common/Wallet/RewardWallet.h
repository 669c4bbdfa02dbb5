#pragma once

#include <cstdint>

// The rule by which claimed rewards (of mail and tasks) reach the cached wallet: the `user_wallets`
// of the store's "user/info". Unlike CommonFunc's wallet changes, a currency that the wallet does
// not hold yet is appended, and an existing one that is not coins, vouchers or course vouchers
// (1, 2, 4) is left as it is.

namespace tovimar::lumiko::RewardWallet {

/// Nothing without a stored user record; other fields of the record are kept.
void Add(std::int64_t currencyId, std::int64_t amount);

}  // namespace tovimar::lumiko::RewardWallet

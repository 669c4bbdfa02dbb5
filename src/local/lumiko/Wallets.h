#pragma once

#include <cstdint>

#include "engine/core/Value.h"

// What each user holds of each currency (1 coins, 2 vouchers, 4 course vouchers, and whatever
// else a reward names). A user who was never given anything has 0 coins.

namespace tovimar::local::lumiko::wallets {

/// The `user_wallets` of the user's record: `currency_id` and `amount`, by currency.
List Of(std::int64_t userId);
/// Adds to the amount of one currency, opening it at 0.
void Credit(std::int64_t userId, std::int64_t currencyId, std::int64_t amount);

}  // namespace tovimar::local::lumiko::wallets

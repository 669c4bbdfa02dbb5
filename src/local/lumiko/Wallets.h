#pragma once

#include <cstdint>

// What each user holds of each currency (1 coins, 2 vouchers, 4 course vouchers, and whatever
// else a reward names), in the table `wallets`.

namespace tovimar::local::lumiko::wallets {

/// Adds to the amount of one currency, opening it at 0.
void Credit(std::int64_t userId, std::int64_t currencyId, std::int64_t amount);

}  // namespace tovimar::local::lumiko::wallets

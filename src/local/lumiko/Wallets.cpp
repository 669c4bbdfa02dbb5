/*
 * Credits a wallet with one upsert: a first credit inserts the row, a later one adds, so 10 and
 * then 5 leaves 15.
 */
#include "local/lumiko/Wallets.h"

#include "local/state/Store.h"

namespace tovimar::local::lumiko::wallets {

void Credit(std::int64_t userId, std::int64_t currencyId, std::int64_t amount) {
  Db().Run(
      "INSERT INTO wallets(userId, currencyId, amount) VALUES (?, ?, ?) "
      "ON CONFLICT(userId, currencyId) DO UPDATE SET amount = amount + excluded.amount",
      {userId, currencyId, amount});
}

}  // namespace tovimar::local::lumiko::wallets

#include "local/lumiko/Wallets.h"

#include "local/state/Store.h"

namespace tovimar::local::lumiko::wallets {

List Of(std::int64_t userId) {
  List wallet;
  for (const Value& row :
       Db().Rows("SELECT currencyId, amount FROM wallets WHERE userId = ? ORDER BY currencyId",
                 {userId})) {
    wallet.emplace_back(Record{{"currency_id", row["currencyId"]}, {"amount", row["amount"]}});
  }
  if (wallet.empty()) wallet.emplace_back(Record{{"currency_id", 1}, {"amount", 0}});
  return wallet;
}

void Credit(std::int64_t userId, std::int64_t currencyId, std::int64_t amount) {
  Db().Run(
      "INSERT INTO wallets(userId, currencyId, amount) VALUES (?, ?, ?) "
      "ON CONFLICT(userId, currencyId) DO UPDATE SET amount = amount + excluded.amount",
      {userId, currencyId, amount});
}

}  // namespace tovimar::local::lumiko::wallets

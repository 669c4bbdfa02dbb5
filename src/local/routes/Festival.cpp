/*
 * Keeps each user's rice total and the gifts claimed for the steps it has reached. Contribute and
 * ClaimGift check, write, and then answer through Progress, so the client gets the new state from
 * the same code that reads it.
 */
#include "local/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

constexpr std::int64_t kRicePerStep = 100;
constexpr std::int64_t kSteps = 5;

// A user without a row has contributed nothing yet and counts as 0.
std::int64_t RiceOf(const User& user) {
  return Db().Cell("SELECT rice FROM festival WHERE userId = ?", {user.id}).AsInteger().value_or(0);
}

Reply Progress(const Call& call) {
  const User user = call.Caller();
  List gifts =
      Db().Rows("SELECT step FROM festivalGifts WHERE userId = ? ORDER BY step", {user.id});
  // Turns each row into its bare step number, so `gifts` reads like [1, 2].
  for (Value& gift : gifts) gift = gift["step"];
  return Ok(Record{{"rice", RiceOf(user)}, {"gifts", gifts}});
}

Reply Contribute(const Call& call) {
  const User user = call.Caller();
  const std::int64_t rice = call.Integer("rice");
  Require(rice > 0 && rice <= kRicePerStep * kSteps, Reason::BadArguments, "参数错误：rice");
  // Writes the whole row anew, so the old total is read and added first: 120 and 50 store 170.
  Db().Run("REPLACE INTO festival VALUES(?, ?)", {user.id, RiceOf(user) + rice});
  return Progress(call);
}

Reply ClaimGift(const Call& call) {
  const User user = call.Caller();
  const std::int64_t step = call.Integer("step");
  Require(step >= 1 && step <= kSteps, Reason::BadArguments, "参数错误：step");
  // Step 3 needs 300 rice; claiming spends none of it.
  Require(RiceOf(user) >= step * kRicePerStep, Reason::NotAllowed, "还没有达到领取条件");
  // A gift already claimed inserts no row, so the count of 0 tells a repeat from a first claim.
  const bool isNew =
      Db().Run("INSERT OR IGNORE INTO festivalGifts VALUES(?, ?)", {user.id, step}) > 0;
  Require(isNew, Reason::Taken, "礼物已经领取");
  return Progress(call);
}

}  // namespace

void AddFestival(Router& router) {
  router.Add(kCoreApi, {
                           {"POST", "/dragonBoat/rice", Contribute},
                           {"GET", "/dragonBoat/process", Progress},
                           {"GET", "/dragonBoat/gifts", ClaimGift},
                       });
}

}  // namespace tovimar::local::routes

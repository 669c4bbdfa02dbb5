#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/Wallets.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// The pets of the personal centre: the list with what the caller owns and which pet follows, the
// pet that follows (none for an empty body), unlocking a pet, for its price from the wallet, and
// how much of a pet's food the caller holds.

namespace tovimar::local::lumiko::routes {
namespace {

Record PetRow(const Value& row) {
  return {{"id", row["id"]},
          {"pet_path", row["petPath"]},
          {"size_percent", row["sizePercent"]},
          {"unlock_desc", row["unlockDesc"]},
          {"open_type", row["openType"]},
          {"open_id", row["openId"]},
          {"price", row["price"]},
          {"currency_id", row["currencyId"]},
          {"is_owned", row["owned"].AsInteger().value_or(0) != 0 ? 1 : 0},
          {"is_followd", row["followed"].AsInteger().value_or(0) != 0 ? 1 : 0}};
}

Reply ListPets(const Call& call) {
  const std::int64_t user = users::Caller(call);
  List rows;
  for (const Value& row :
       Db().Rows("SELECT p.*, u.petId IS NOT NULL AS owned, COALESCE(u.followed, 0) AS followed "
                 "FROM pets p LEFT JOIN userPets u ON u.petId = p.id AND u.userId = ? "
                 "ORDER BY p.sort, p.id",
                 {user})) {
    rows.emplace_back(PetRow(row));
  }
  const auto total = static_cast<std::int64_t>(rows.size());
  return Reply::Json(
      200,
      Record{
          {"code", 200},
          {"message", "success"},
          {"data", std::move(rows)},
          {"pages",
           Record{{"current_page", 1}, {"last_page", 1}, {"per_page", total}, {"total", total}}}});
}

/// `pet_id` follows, and no other; without it none does.
Reply Follow(const Call& call) {
  const std::int64_t user = users::Caller(call);
  if (!call.Has("pet_id")) {
    Db().Run("UPDATE userPets SET followed = 0 WHERE userId = ?", {user});
    return Answer();
  }
  const std::int64_t pet = call.Integer("pet_id");
  Require(Db().Has("SELECT 1 FROM userPets WHERE userId = ? AND petId = ?", {user, pet}),
          Reason::NotAllowed, "还没有这只宠物");
  Db().Run("UPDATE userPets SET followed = (petId = ?) WHERE userId = ?", {pet, user});
  return Answer();
}

/// Only the pets that are had for a price (nothing for some) unlock here; the others come from
/// courses, the home and invitations.
Reply Unlock(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value pet = Db().Row("SELECT * FROM pets WHERE id = ?", {call.Integer("prop_id")});
  Require(!pet.IsNil(), Reason::NotFound, "宠物不存在");
  Require(pet["openType"].AsInteger() == 3 && pet["openId"].AsInteger() == 1, Reason::NotAllowed,
          "这只宠物不能直接解锁");
  Require(!Db().Has("SELECT 1 FROM userPets WHERE userId = ? AND petId = ?", {user, pet["id"]}),
          Reason::Taken, "已经拥有这只宠物");
  const std::int64_t price = pet["price"].AsInteger().value_or(0);
  const std::int64_t currency = pet["currencyId"].AsInteger().value_or(1);
  if (price > 0) {
    const std::int64_t held =
        Db().Cell("SELECT amount FROM wallets WHERE userId = ? AND currencyId = ?",
                  {user, currency})
            .AsInteger()
            .value_or(0);
    Require(held >= price, Reason::NotAllowed, currency == 2 ? "澜苔券不足" : "澜苔币不足");
    wallets::Credit(user, currency, -price);
  }
  Db().Insert("INSERT INTO userPets(userId, petId) VALUES (?, ?)", {user, pet["id"]});
  return Answer(
      Record{{"pet_id", pet["id"]}, {"user_wallets", users::Profile(user)["user_wallets"]}});
}

/// The food is a prop like any other, which courses give and world programs pick up.
Reply Forage(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t prop = call.Integer("prop_id");
  const std::int64_t held =
      Db().Cell("SELECT num FROM userProps WHERE userId = ? AND propId = ?", {user, prop})
          .AsInteger()
          .value_or(0);
  return Answer(Record{{"prop_id", prop}, {"num", held}});
}

}  // namespace

void AddPets(Router& router) {
  router.Add(kApi, {{"GET", "/pet/list", ListPets},
                    {"GET", "/pet/forage", Forage},
                    {"POST", "/pet/follow", Follow},
                    {"POST", "/pet/unlock", Unlock}});
}

}  // namespace tovimar::local::lumiko::routes

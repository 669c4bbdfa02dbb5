#include "engine/data/Json.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Skins.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/Wallets.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// The personal centre's side of the profile: the nickname (the first rename is free, each later
// one costs coins), the gender, the worn avatar in `ext_data`, and the backpack's categories.

namespace tovimar::local::lumiko::routes {
namespace {

constexpr std::int64_t kCoins = 1;
constexpr std::int64_t kRenameCost = 5000;
/// Bytes, so that a name in any script fits the client's seven characters.
constexpr std::size_t kNicknameBytes = 64;

std::int64_t Coins(std::int64_t user) {
  return Db()
      .Cell("SELECT amount FROM wallets WHERE userId = ? AND currencyId = ?", {user, kCoins})
      .ToInteger()
      .value_or(0);
}

/// Only the fields that come are changed. A rename after the first takes 5000 coins and answers
/// what it cost. The dialog marks a rename (`renametype` true); the role's first name comes without
/// the mark, so a change of a name that the account has is a rename whatever the mark says.
Reply SetProfile(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value& body = call.Body();
  std::optional<Record> cost;
  if (!body["nickname"].IsNil()) {
    const std::string nickname = call.Text("nickname");
    Require(!nickname.empty(), Reason::BadArguments, "昵称不能为空");
    Require(nickname.size() <= kNicknameBytes, Reason::BadArguments, "昵称太长");
    const Value current = Db().Cell("SELECT nickname FROM users WHERE id = ?", {user});
    const bool named = !current.TextOr().empty();
    if (body["renametype"] == Value(true) || (named && current.TextOr() != nickname)) {
      const bool renamed =
          Db().Cell("SELECT renamed FROM users WHERE id = ?", {user}).ToInteger().value_or(0) != 0;
      if (renamed) {
        Require(Coins(user) >= kRenameCost, Reason::NotAllowed, "澜苔币不足");
        wallets::Credit(user, kCoins, -kRenameCost);
        cost = Record{{"amount", kRenameCost}, {"prop_id", kCoins}};
      }
      Db().Run("UPDATE users SET renamed = 1 WHERE id = ?", {user});
    }
    Db().Run("UPDATE users SET nickname = ? WHERE id = ?", {nickname, user});
  }
  if (!body["gender"].IsNil()) {
    Db().Run("UPDATE users SET gender = ? WHERE id = ?",
             {body["gender"].ToInteger().value_or(0), user});
  }
  // The skin worn comes alone or inside `ext_data`; either way it must be one the user owns.
  if (body["player_info"].IsRecord()) skins::Wear(user, body["player_info"]);
  if (const Value& ext = body["ext_data"]; ext.IsRecord()) {
    Record rest = ext.Fields();
    if (ext["player_info"].IsRecord()) {
      skins::Wear(user, ext["player_info"]);
      rest.Erase("player_info");
    }
    users::MergeExtData(user, rest);
  }
  Record profile = users::Profile(user);
  if (cost) profile.Set("cost", *cost);
  return Answer(profile);
}

/// Whether the user has renamed themselves before, so that the next rename is paid.
Reply Renamed(const Call& call) {
  const std::int64_t user = users::Caller(call);
  return Answer(
      Db().Cell("SELECT renamed FROM users WHERE id = ?", {user}).ToInteger().value_or(0) != 0);
}

Reply Categories(const Call& call) {
  users::Caller(call);
  List rows;
  for (const Value& row : Db().Rows("SELECT id, name FROM propCategories ORDER BY id")) {
    rows.emplace_back(Record{{"id", row["id"]}, {"category_name", row["name"]}});
  }
  return Answer(rows);
}

}  // namespace

void AddPersonalCentre(Router& router) {
  router.Add(kApi, {{"PUT", "/users/profile", SetProfile},
                    {"GET", "/users/rename", Renamed},
                    {"GET", "/user-props/categories", Categories}});
}

}  // namespace tovimar::local::lumiko::routes

/*
 * Answers the invite programme's requests from database tables, keeping nothing in memory between
 * calls. A handler finds the caller through users::Caller, tests its conditions with Require, then
 * writes and answers. Friends brought in, chests left and the next sign-in day are not stored as
 * such: they are worked out from row counts at each request. Bind has to come before Sign, since
 * the binding it stores is what Sign asks for. Friendship coins live in inviteAccounts, while the
 * other currencies go through Credit to the wallets.
 */
#include <string>

#include "engine/core/Text.h"
#include "engine/data/Secure.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Levels.h"
#include "local/lumiko/Skins.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/Wallets.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// The invite-a-friend programme ("together"): every user has a code; a newcomer binds the code of
// the friend who invited them, once; each friend brought in gives the inviter a chest; chests and
// the first share of a day give friendship coins, which buy goods; a bound newcomer signs in on
// seven days, one a day, for a present each day. Presents and goods of currencies 1 to 4 go into
// the wallets.

namespace tovimar::local::lumiko::routes {
namespace {

// Limits both `can_sign` in Status and the day that Sign accepts.
constexpr std::int64_t kSignDays = 7;
constexpr std::int64_t kChestCoins = 10;
constexpr std::int64_t kChestGold = 50;
constexpr std::int64_t kShareCoins = 20;
constexpr std::int64_t kLastCurrency = 4;

// The local date as text. It is stored in lastShareDay and signedOn and later compared for
// equality, so a new day starts at local midnight, and another format would no longer match the
// days already stored.
std::string Today() { return FormatTime("%Y-%m-%d", ToLocalTime(UnixTime())); }

// Returns the stored code, or makes and stores one on the first request, so a user's code stays
// the same from then on.
std::string CodeOf(std::int64_t user) {
  const Value code = Db().Cell("SELECT code FROM inviteCodes WHERE userId = ?", {user});
  if (!code.IsNil()) return code.TextOr();
  std::string made;
  do {
    // Draws again while another user holds the code, because Bind finds the inviter by the code
    // alone.
    made = secure::RandomDigits(6);
  } while (Db().Has("SELECT 1 FROM inviteCodes WHERE code = ?", {made}));
  Db().Insert("INSERT INTO inviteCodes(userId, code) VALUES (?, ?)", {user, made});
  return made;
}

/// The user's row of coins and chests, made on first use.
Value Account(std::int64_t user) {
  // Leaves an existing row as it is, so this may run on each call. Handlers that update
  // inviteAccounts call Account first: an UPDATE without a row would change nothing and report no
  // error.
  Db().Run("INSERT OR IGNORE INTO inviteAccounts(userId) VALUES (?)", {user});
  return Db().Row("SELECT * FROM inviteAccounts WHERE userId = ?", {user});
}

// A value that does not read as an integer counts as 0.
std::int64_t Int(const Value& value) { return value.ToInteger().value_or(0); }

// Counts the bindings that name this user as inviter; Bind therefore adds to the inviter's total
// without touching the inviter's account.
std::int64_t Invited(std::int64_t user) {
  return Int(Db().Cell("SELECT COUNT(*) FROM inviteBindings WHERE inviterId = ?", {user}));
}

// Counts days signed, not days passed, so a missed day loses nothing: after signing on a Monday
// and a Thursday this gives 2, and the next sign-in is day 3.
std::int64_t DaysSigned(std::int64_t user) {
  return Int(Db().Cell("SELECT COUNT(*) FROM inviteSigns WHERE userId = ?", {user}));
}

bool SignedToday(std::int64_t user) {
  return Db().Has("SELECT 1 FROM inviteSigns WHERE userId = ? AND signedOn = ?", {user, Today()});
}

bool IsBound(std::int64_t user) {
  return Db().Has("SELECT 1 FROM inviteBindings WHERE userId = ?", {user});
}

// Passes on currencies 1 to kLastCurrency only; any other number is skipped without an error, and
// the caller goes on to its normal answer.
void Credit(std::int64_t user, std::int64_t currency, std::int64_t amount) {
  if (currency >= 1 && currency <= kLastCurrency) wallets::Credit(user, currency, amount);
}

Reply Status(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value account = Account(user);
  // Nil for a user who has bound no code; `friend_nickname` is then left out of the answer instead
  // of being sent empty.
  const Value inviter = Db().Cell(
      "SELECT users.nickname FROM inviteBindings JOIN users ON users.id = inviteBindings.inviterId "
      "WHERE inviteBindings.userId = ?",
      {user});
  // With 3 friends invited and 1 chest opened, `box_total` is 2. `can_sign` says that a bound user
  // has days left, not that today is still open: for that SignLog gives `is_sign`.
  Record data{{"is_share", account["lastShareDay"] == Value(Today()) ? 1 : 0},
              {"invite_total", Invited(user)},
              {"box_total", Invited(user) - Int(account["boxesOpened"])},
              {"invite_code", CodeOf(user)},
              {"money", account["money"]},
              {"can_sign", IsBound(user) && DaysSigned(user) < kSignDays ? 1 : 0}};
  if (!inviter.IsNil()) data.Set("friend_nickname", inviter);
  return Answer(std::move(data));
}

// Checks run from the code to the user: given, known, not the user's own, and no earlier binding.
// The stored row is also what gives the inviter a chest, as OpenChest counts bindings.
Reply Bind(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::string code(text::Trim(call["code"].TextOr()));
  Require(!code.empty(), Reason::BadArguments, "请输入邀请码");
  const Value inviter = Db().Cell("SELECT userId FROM inviteCodes WHERE code = ?", {code});
  Require(!inviter.IsNil(), Reason::NotFound, "邀请码不存在");
  Require(Int(inviter) != user, Reason::BadArguments, "不能绑定自己的邀请码");
  // One binding per user; a second would give another inviter a chest for the same newcomer.
  Require(!IsBound(user), Reason::Taken, "你已经绑定过好友了");
  Db().Insert("INSERT INTO inviteBindings(userId, inviterId, boundAt) VALUES (?, ?, ?)",
              {user, inviter, IsoTime(UnixTime())});
  return Reply::Json(200, Record{{"code", 200}, {"message", "绑定好友成功"}, {"data", Value()}});
}

// The reward row shared by OpenChest and ShareReward. Category 0 marks friendship coins; 1 is the
// wallet currency in which the chest's gold is paid.
Record Prop(const Call& call, std::string_view icon, std::string_view title, std::int64_t category,
            std::int64_t count) {
  return {{"prop_icon", AddressOf(call, icon)},
          {"title", title},
          {"prop_category_id", category},
          {"pre_num", count}};
}

Reply OpenChest(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value account = Account(user);
  // Each friend allows one chest: with 2 invited and 2 opened the request is refused, until
  // another friend binds.
  Require(Invited(user) > Int(account["boxesOpened"]), Reason::NotAllowed, "没有可以开启的宝箱");
  // The chest is counted and its coins are added in one statement, so neither can be stored
  // without the other.
  Db().Run(
      "UPDATE inviteAccounts SET boxesOpened = boxesOpened + 1, money = money + ? "
      "WHERE userId = ?",
      {kChestCoins, user});
  Credit(user, 1, kChestGold);
  return Answer(
      Record{{"point", Prop(call, "/assets/props/friendship.png", "友情币", 0, kChestCoins)},
             {"prop", Prop(call, "/assets/props/coin.png", "金币", 1, kChestGold)}});
}

Reply Goods(const Call& call) {
  users::Caller(call);
  List rows;
  for (const Value& row : Db().Rows("SELECT * FROM inviteGoods ORDER BY id")) {
    rows.emplace_back(Record{{"id", row["id"]},
                             {"goods_name", row["name"]},
                             {"price", row["price"]},
                             {"prop_id", row["propId"]},
                             {"pre_num", row["propNum"]},
                             {"prop_icon_url", AddressOf(call, row["icon"].TextOr())}});
  }
  return Answer(std::move(rows));
}

// Buys `num` lots of one article, 1 when not given. At a price of 30 with 10 in a lot, `num` 3
// costs 90 friendship coins and credits 30.
Reply Convert(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value goods =
      Db().Row("SELECT * FROM inviteGoods WHERE id = ?", {call.Integer("goods_id")});
  Require(!goods.IsNil(), Reason::NotFound, "商品不存在");
  const std::int64_t number = call.Has("num") ? call.Integer("num") : 1;
  // The lower bound matters for the balance: a negative number would make a negative price, which
  // passes the check below and adds coins.
  Require(number >= 1 && number <= 99, Reason::BadArguments, "数量不正确");
  const std::int64_t price = Int(goods["price"]) * number;
  Require(Int(Account(user)["money"]) >= price, Reason::NotAllowed, "友情币不足");
  Db().Run("UPDATE inviteAccounts SET money = money - ? WHERE userId = ?", {price, user});
  const std::int64_t count = Int(goods["propNum"]) * number;
  Credit(user, Int(goods["propId"]), count);
  // Account is read again here, so `amount` is the balance after the purchase.
  return Reply::Json(
      200,
      Record{{"code", 200},
             {"message", "兑换成功"},
             {"data",
              Record{{"amount", Account(user)["money"]},
                     {"pre_num", count},
                     {"prop", Record{{"prop_icon_url", AddressOf(call, goods["icon"].TextOr())},
                                     {"prop_name", goods["name"]},
                                     {"prop_category_id", goods["propId"]}}}}}});
}

Reply Poster(const Call& call) {
  const std::int64_t user = users::Caller(call);
  return Answer(
      Record{{"img_url", AddressOf(call, "/assets/posters/together.png?code=" + CodeOf(user))}});
}

/// The first share of a day is rewarded; later ones answer a row without a title.
Reply ShareReward(const Call& call) {
  const std::int64_t user = users::Caller(call);
  // Account runs before the update, so even a user's first share has a row to mark.
  if (Account(user)["lastShareDay"] == Value(Today())) return Answer(Record{});
  // The day and the coins change together, so a share marked as rewarded has also been paid.
  Db().Run("UPDATE inviteAccounts SET lastShareDay = ?, money = money + ? WHERE userId = ?",
           {Today(), kShareCoins, user});
  return Answer(Prop(call, "/assets/props/friendship.png", "友情币", 0, kShareCoins));
}

/// The caller's levels, or with `id` another user's.
Reply Levels(const Call& call) {
  const std::int64_t caller = users::Caller(call);
  const std::int64_t user = call.Has("id") ? call.Integer("id") : caller;
  Record answer{{"self_level", levels::Self(user)}};
  // Beside it, the levels that awards raise, under their level type.
  for (const Value& earned : levels::Of(user)) answer.Set(earned["level_type"].ToString(), earned);
  return Answer(answer);
}

Reply SignLog(const Call& call) {
  const std::int64_t user = users::Caller(call);
  List lists;
  // The presents are the same for every user; only `days` and `is_sign` depend on the caller.
  // `item_path` is present just for skins, the same column by which Sign tells them apart.
  for (const Value& row : Db().Rows("SELECT * FROM invitePresents ORDER BY day")) {
    Record prop{{"prop_name", row["name"]}};
    if (!row["itemPath"].IsNil()) prop.Set("item_path", row["itemPath"]);
    lists.emplace_back(Record{{"prop_id", row["propId"]},
                              {"pre_num", row["preNum"]},
                              {"prop_icon_url", AddressOf(call, row["icon"].TextOr())},
                              {"prop", std::move(prop)}});
  }
  return Answer(Record{{"days", DaysSigned(user)},
                       {"is_sign", SignedToday(user) ? 1 : 0},
                       {"lists", std::move(lists)}});
}

// Needs a binding, no sign-in today and a day left. The day is the count of earlier sign-ins plus
// one: after 2 it is day 3, and after 7 it would be 8, which is refused.
Reply Sign(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Require(IsBound(user), Reason::NotAllowed, "绑定好友的邀请码后才能签到");
  Require(!SignedToday(user), Reason::Taken, "今天已经签到过了");
  const std::int64_t day = DaysSigned(user) + 1;
  Require(day <= kSignDays, Reason::NotAllowed, "签到已经全部完成");
  Db().Insert("INSERT INTO inviteSigns(userId, day, signedOn) VALUES (?, ?, ?)",
              {user, day, Today()});
  // A day without a present row still counts as signed; it just grants nothing.
  const Value present = Db().Row("SELECT * FROM invitePresents WHERE day = ?", {day});
  // A present with a model is a skin to wear, anything else goes to the wallet.
  if (!present.IsNil() && !present["itemPath"].IsNil()) {
    skins::Grant(user, present["itemPath"]);
  } else if (!present.IsNil()) {
    Credit(user, Int(present["propId"]), Int(present["preNum"]));
  }
  // The day as text, as the programme's older answers give it.
  return Answer(Record{{"day_num", std::to_string(day)}});
}

}  // namespace

// Opening a chest, sharing and signing in change state although they are GET routes. What a
// repeated request does rests on the handlers: a second share or sign-in on one day pays nothing,
// while a second opening takes the next chest if there is one.
void AddTogether(Router& router) {
  router.Add(kApi, {{"GET", "/together/index", Status},
                    {"POST", "/together", Bind},
                    {"GET", "/together/box", OpenChest},
                    {"GET", "/together/goods", Goods},
                    {"POST", "/together/convert", Convert},
                    {"GET", "/together/share/img", Poster},
                    {"GET", "/together/share", ShareReward},
                    {"GET", "/together/sign/log", SignLog},
                    {"GET", "/together/sign", Sign},
                    {"GET", "/users/levels", Levels}});
}

}  // namespace tovimar::local::lumiko::routes

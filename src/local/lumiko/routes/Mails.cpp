#include "engine/data/Json.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Skins.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/Wallets.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// A user's mail: read, deleted, and with its rewards (`annexes`, JSON) claimed one by one or all
// at once, into the wallet, the props and the skins. `status` 0 unread, 1 read; `annexStatus` 0 to
// claim, 1 claimed, 2 no reward.

namespace tovimar::local::lumiko::routes {
namespace {

/// Coins, vouchers, stars and course vouchers; a higher id is a prop.
constexpr std::int64_t kLastCurrency = 4;

Record MailRecord(const Value& row) {
  return {{"user_mail_id", row["id"]},
          {"title", row["title"]},
          {"content", row["content"]},
          {"send_time", row["sendTime"]},
          {"status", row["status"]},
          {"annex_status", row["annexStatus"]},
          {"annexes", json::Decode(row["annexes"].TextOr("[]")).ValueOr(List())}};
}

/// The caller's mail of the path's id, which must exist.
std::int64_t OwnMail(const Call& call, std::int64_t user) {
  const std::int64_t id = call.Integer("id");
  const Value row = Db().Row("SELECT id FROM mails WHERE id = ? AND userId = ?", {id, user});
  Require(!row.IsNil(), Reason::NotFound, "邮件不存在");
  return id;
}

Reply List(const Call& call) {
  const std::int64_t user = users::Caller(call);
  tovimar::List mails;
  for (const Value& row : Db().Rows("SELECT * FROM mails WHERE userId = ? ORDER BY id", {user})) {
    mails.emplace_back(MailRecord(row));
  }
  return Answer(std::move(mails));
}

Reply Read(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Db().Run("UPDATE mails SET status = 1 WHERE id = ?", {OwnMail(call, user)});
  return Answer();
}

Reply Delete(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Db().Run("DELETE FROM mails WHERE id = ?", {OwnMail(call, user)});
  return Answer();
}

/// Keeps what is unread or still has a reward to claim.
Reply DeleteAll(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Db().Run("DELETE FROM mails WHERE userId = ? AND status = 1 AND annexStatus IN (1, 2)", {user});
  return Answer();
}

/// Credits the rewards of the caller's mail rows that still had them, marking them claimed in
/// the same step of the route, so that each is credited once. The currencies go to the wallets,
/// other props to the user's props (where the re-sign cards are counted), and a skin to the user's
/// skins, to wear.
void Claim(std::int64_t user, const tovimar::List& rows) {
  for (const Value& row : rows) {
    if (Db().Run("UPDATE mails SET status = 1, annexStatus = 1 WHERE id = ? AND annexStatus = 0",
                 {row["id"]}) == 0) {
      continue;
    }
    const Value annexes = json::Decode(row["annexes"].TextOr("[]")).ValueOr(tovimar::List());
    for (const Value& annex : annexes.Items()) {
      const auto prop = annex["prop_id"].ToInteger();
      const auto count = annex["prop_num"].ToInteger();
      if (annex["prop_category_id"] == Value("skin")) {
        skins::Grant(user, annex["item_path"]);
        continue;
      }
      if (!prop || !count || *prop <= 0) continue;
      if (*prop <= kLastCurrency) {
        wallets::Credit(user, *prop, *count);
        continue;
      }
      Db().Run(
          "INSERT INTO userProps(userId, propId, num) VALUES (?, ?, ?) "
          "ON CONFLICT(userId, propId) DO UPDATE SET num = num + excluded.num",
          {user, *prop, *count});
    }
  }
}

/// The caller's wallet after a claim, for the HUD to show.
Reply Claimed(std::int64_t user) {
  return Answer(Record{{"user_wallets", users::Profile(user)["user_wallets"]}});
}

Reply Receive(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t id = OwnMail(call, user);
  const Value row = Db().Row("SELECT id, annexStatus, annexes FROM mails WHERE id = ?", {id});
  Require(row["annexStatus"].ToInteger() == 0, Reason::NotAllowed, "奖励已领取");
  Claim(user, {row});
  return Claimed(user);
}

Reply ReceiveAll(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Claim(user,
        Db().Rows("SELECT id, annexes FROM mails WHERE userId = ? AND annexStatus = 0", {user}));
  return Claimed(user);
}

}  // namespace

void AddMails(Router& router) {
  router.Add(kApi, {{"GET", "/mails", List},
                    {"POST", "/mails/read/{id}", Read},
                    {"DELETE", "/mails/delete/{id}", Delete},
                    {"DELETE", "/mails/delete-all", DeleteAll},
                    {"POST", "/mails/receive/{id}", Receive},
                    {"POST", "/mails/receive-all", ReceiveAll}});
}

}  // namespace tovimar::local::lumiko::routes

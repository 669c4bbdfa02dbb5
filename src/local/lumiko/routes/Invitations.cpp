#include <algorithm>
#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/Wallets.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Refusal.h"
#include "local/state/Store.h"

// The invitation-code campaign. Its reward maps name coins "1", vouchers "2" and course vouchers
// "3", which are currency 4, and under "gift" what the page shows as given besides: an amount of a
// currency, or a pet.

namespace tovimar::local::lumiko::routes {
namespace {

std::int64_t Activity(const Call& call) {
  const std::int64_t id = call.Integer("activity_id");
  Require(Db().Has("SELECT 1 FROM inviteActivities WHERE id = ?", {id}), Reason::NotFound,
          "活动不存在");
  return id;
}

std::string CodeOf(std::int64_t activity, std::int64_t user) {
  const Value code = Db().Cell("SELECT code FROM activityCodes WHERE activityId = ? AND userId = ?",
                               {activity, user});
  if (!code.IsNil()) return code.TextOr();
  std::string made = fmt::format("{}{}", activity,
                                 Db().Cell("SELECT no FROM users WHERE id = ?", {user}).TextOr());
  Db().Run("INSERT INTO activityCodes(activityId, userId, code) VALUES (?, ?, ?)",
           {activity, user, made});
  return made;
}

Reply InviteShow(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t activity = Activity(call);
  const Value row = Db().Row("SELECT * FROM inviteActivities WHERE id = ?", {activity});
  return Answer(Record{{"invite_code", CodeOf(activity, user)},
                       {"start_time", row["startTime"]},
                       {"end_time", row["endTime"]}});
}

/// The campaign's start as the service's local time.
std::int64_t StartOf(std::int64_t activity) {
  std::string text =
      Db().Cell("SELECT startTime FROM inviteActivities WHERE id = ?", {activity}).TextOr();
  std::replace(text.begin(), text.end(), '.', '-');
  std::tm start{};
  if (std::sscanf(text.c_str(), "%d-%d-%d", &start.tm_year, &start.tm_mon, &start.tm_mday) != 3)
    return 0;
  start.tm_year -= 1900;
  start.tm_mon -= 1;
  return FromLocalTime(start);
}

std::int64_t CreatedAt(std::int64_t user) {
  const std::string text = Db().Cell("SELECT createdAt FROM users WHERE id = ?", {user}).TextOr();
  std::tm created{};
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &created.tm_year, &created.tm_mon,
                  &created.tm_mday, &created.tm_hour, &created.tm_min, &created.tm_sec) != 6)
    return 0;
  created.tm_year -= 1900;
  created.tm_mon -= 1;
  return FromUtc(created);
}

Reply InviteBind(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t activity = Activity(call);
  const std::string code(text::Trim(call["invite_code"].TextOr()));
  Require(!code.empty(), Reason::BadArguments, "请输入邀请码");
  const Value inviter = Db().Cell(
      "SELECT userId FROM activityCodes WHERE activityId = ? AND code = ?", {activity, code});
  Require(!inviter.IsNil(), Reason::NotFound, "邀请码不存在");
  Require(inviter.ToInteger() != user, Reason::BadArguments, "不能绑定自己的邀请码");
  Require(CreatedAt(user) >= StartOf(activity), Reason::BadArguments,
          "您的注册时间早于活动开始时间，无法参与活动");
  Require(!Db().Has("SELECT 1 FROM activityBinds WHERE activityId = ? AND userId = ?",
                    {activity, user}),
          Reason::Taken, "您已经绑定过邀请码了");
  Db().Run("INSERT INTO activityBinds(activityId, userId, inviterId) VALUES (?, ?, ?)",
           {activity, user, inviter});
  return Answer();
}

Reply InviteList(const Call& call) {
  const std::int64_t user = users::Caller(call);
  List rows;
  for (const Value& row :
       Db().Rows("SELECT b.id, COALESCE(u.nickname, u.randomName) AS name FROM activityBinds b "
                 "JOIN users u ON u.id = b.userId WHERE b.activityId = ? AND b.inviterId = ?",
                 {Activity(call), user})) {
    rows.emplace_back(Record{{"id", row["id"]}, {"u_nickname", row["name"]}});
  }
  return Answer(std::move(rows));
}

bool Claimed(std::int64_t user, const Value& reward) {
  return Db().Has("SELECT 1 FROM activityClaims WHERE userId = ? AND rewardId = ?",
                  {user, reward["id"]});
}

/// 1 not reached, 2 claimed, 3 to claim.
int RewardStatus(std::int64_t user, std::int64_t activity, const Value& reward) {
  if (Claimed(user, reward)) return 2;
  if (reward["type"].TextOr() == "1") {
    return Db().Has("SELECT 1 FROM activityBinds WHERE activityId = ? AND userId = ?",
                    {activity, user})
               ? 3
               : 1;
  }
  const std::int64_t invited =
      Db().Cell("SELECT COUNT(*) FROM activityBinds WHERE activityId = ? AND inviterId = ?",
                {activity, user})
          .AsInteger()
          .value_or(0);
  return invited >= reward["inviteCount"].ToInteger().value_or(0) ? 3 : 1;
}

Reply RewardList(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t activity = Activity(call);
  List rows;
  for (const Value& row : Db().Rows(
           "SELECT * FROM activityRewards WHERE activityId = ? ORDER BY id DESC", {activity})) {
    rows.emplace_back(Record{{"id", row["id"]},
                             {"type", row["type"]},
                             {"invite_count", row["inviteCount"]},
                             {"reward_json", row["rewardJson"]},
                             {"reward_status", RewardStatus(user, activity, row)}});
  }
  return Answer(std::move(rows));
}

Reply RewardBind(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t activity = Activity(call);
  const Value reward =
      Db().Row("SELECT * FROM activityRewards WHERE activityId = ? AND type = '1' ORDER BY id DESC",
               {activity});
  const Value inviter = Db().Cell(
      "SELECT COALESCE(u.nickname, u.randomName) FROM activityBinds b JOIN users u "
      "ON u.id = b.inviterId WHERE b.activityId = ? AND b.userId = ?",
      {activity, user});
  return Answer(Record{{"status", reward.IsNil() ? 1 : RewardStatus(user, activity, reward)},
                       {"inviter_nick_name", inviter.TextOr()},
                       {"reward_json", reward["rewardJson"].TextOr("{}")}});
}

Reply RewardStore(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t activity = Activity(call);
  const Value reward = Db().Row("SELECT * FROM activityRewards WHERE id = ? AND activityId = ?",
                                {call.Integer("reward_id"), activity});
  Require(!reward.IsNil(), Reason::NotFound, "奖励不存在");
  const int status = RewardStatus(user, activity, reward);
  Require(status != 2, Reason::Taken, "奖励已经领取过了");
  Require(status == 3, Reason::BadArguments, "还没有达到领取条件");
  Db().Run("INSERT INTO activityClaims(userId, rewardId) VALUES (?, ?)", {user, reward["id"]});
  const Value map = json::Decode(reward["rewardJson"].TextOr("{}")).ValueOr(Record{});
  for (const auto& [key, currency] : {std::pair{"1", 1}, std::pair{"2", 2}, std::pair{"3", 4}}) {
    const std::int64_t amount = map[key]["prop_count"].ToInteger().value_or(0);
    if (amount > 0) wallets::Credit(user, currency, amount);
  }
  const Value& gift = map["gift"];
  if (const std::int64_t amount = gift["prop_count"].ToInteger().value_or(0); amount > 0) {
    wallets::Credit(user, gift["currency"].ToInteger().value_or(0), amount);
  }
  if (const Value pet = gift["pet"]; !pet.IsNil()) {
    Db().Run("INSERT OR IGNORE INTO userPets(userId, petId) VALUES (?, ?)", {user, pet});
  }
  return Answer();
}

}  // namespace

void AddInvitations(Router& router) {
  router.Add(kApi, {{"GET", "/invite/show", InviteShow},
                    {"POST", "/invite/bind", InviteBind},
                    {"GET", "/invite/list", InviteList},
                    {"GET", "/invite-reward/list", RewardList},
                    {"GET", "/invite-reward/bind", RewardBind},
                    {"POST", "/invite-reward/store", RewardStore}});
}

}  // namespace tovimar::local::lumiko::routes

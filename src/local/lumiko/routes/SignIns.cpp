#include <algorithm>

#include <fmt/format.h>

#include "engine/data/Json.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Skins.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/Wallets.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Refusal.h"
#include "local/state/Store.h"

// The sign-in calendars. Days are the service's local days. The circle calendar repeats: once
// every day of a cycle is signed, the next day starts it again. A monthly re-sign spends one card
// (prop 7).

namespace tovimar::local::lumiko::routes {
namespace {

constexpr std::int64_t kReSignCard = 7;
constexpr std::int64_t kFullAttendanceProp = 2;
constexpr std::int64_t kFullAttendanceNum = 50;

std::string Day(std::int64_t unixTime) { return FormatTime("%Y-%m-%d", ToLocalTime(unixTime)); }
std::string Today() { return Day(UnixTime()); }
std::string Yesterday() { return Day(UnixTime() - 86400); }

// The circle calendar.

struct CircleState {
  std::int64_t signCount = 0;
  bool todaySigned = false;
};

std::int64_t CircleDays() {
  return Db().Cell("SELECT COUNT(*) FROM circleRewards").AsInteger().value_or(0);
}

/// A cycle that was finished on an earlier day starts again; so does one left for more than a day.
CircleState Circle(std::int64_t user) {
  const Value row = Db().Row("SELECT * FROM circleSigns WHERE userId = ?", {user});
  if (row.IsNil()) return {};
  const std::string last = row["lastSignDay"].TextOr();
  const std::int64_t count = row["signCount"].ToInteger().value_or(0);
  if (last == Today()) return {.signCount = count, .todaySigned = true};
  if (count >= CircleDays() || last != Yesterday()) return {};
  return {.signCount = count};
}

/// A stored reward names its picture by path; the client is given the whole address.
Value RewardOf(const Call& call, std::string_view text) {
  const Value stored = json::Decode(text).ValueOr(Record{});
  Record reward;
  for (const auto& [key, item] : stored.Fields()) {
    Value shown = item;
    // A skin is shown by the picture of its kind.
    const std::string icon =
        item["prop_icon_url"].TextOr(item["item_path"].IsNil() ? "" : "/assets/props/skin.png");
    if (icon.starts_with('/')) shown.MutableRecord().Set("prop_icon_url", AddressOf(call, icon));
    reward.Set(key, std::move(shown));
  }
  return reward;
}

Reply CircleList(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value calendar = Db().Row("SELECT * FROM circleCalendar WHERE id = 1");
  Record rewards;
  for (const Value& row : Db().Rows("SELECT * FROM circleRewards ORDER BY day")) {
    rewards.Set(row["day"].TextOr(), RewardOf(call, row["reward"].TextOr("{}")));
  }
  const CircleState state = Circle(user);
  return Answer(Record{{"start_date", calendar["startDate"]},
                       {"end_date", calendar["endDate"]},
                       {"type", calendar["type"]},
                       {"sign_count", state.signCount},
                       {"today_signed", state.todaySigned},
                       {"total_count", CircleDays()},
                       {"rewards", std::move(rewards)}});
}

Reply CircleSign(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const CircleState state = Circle(user);
  Require(!state.todaySigned, Reason::Taken, "今天已经签到过了");
  const std::int64_t day = state.signCount + 1;
  const Value reward =
      json::Decode(Db().Cell("SELECT reward FROM circleRewards WHERE day = ?", {day}).TextOr("{}"))
          .ValueOr(Record{})["1"];
  if (reward["type"].ToInteger().value_or(1) == 2) {
    skins::Grant(user, reward["item_path"]);
  } else {
    wallets::Credit(user, reward["prop_id"].ToInteger().value_or(0),
                    reward["prop_count"].ToInteger().value_or(0));
  }
  Db().Run(
      "INSERT INTO circleSigns(userId, signCount, lastSignDay) VALUES (?, ?, ?) "
      "ON CONFLICT(userId) DO UPDATE SET signCount = excluded.signCount, "
      "lastSignDay = excluded.lastSignDay",
      {user, day, Today()});
  return Answer(Record{{"sign_count", day}});
}

// The festival calendar: a day a day, seven in all.

List NewYearDays(const Call& call) {
  List days;
  for (const Value& row : Db().Rows("SELECT * FROM newYearRewards ORDER BY day")) {
    const std::string icon = AddressOf(call, row["propIcon"].TextOr());
    days.emplace_back(
        Record{{"day", row["day"]},
               {"prop_id", row["propId"]},
               {"prop_num", row["propNum"]},
               {"item_path", row["itemPath"]},
               {"props", List{Record{{"prop_icon_url", icon}, {"prop_name", row["propName"]}}}},
               {"prop", Record{{"prop_name", row["propName"]}, {"prop_icon_url", icon}}}});
  }
  return days;
}

Reply NewYearList(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value count = Db().Cell("SELECT COUNT(*) FROM newYearSigns WHERE userId = ?", {user});
  const bool today =
      Db().Has("SELECT 1 FROM newYearSigns WHERE userId = ? AND signedOn = ?", {user, Today()});
  return Answer(
      Record{{"sign_count", count}, {"today_signed", today}, {"days", NewYearDays(call)}});
}

Reply NewYearSign(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Require(
      !Db().Has("SELECT 1 FROM newYearSigns WHERE userId = ? AND signedOn = ?", {user, Today()}),
      Reason::Taken, "今天已经签到过了");
  const std::int64_t day = Db().Cell("SELECT COUNT(*) FROM newYearSigns WHERE userId = ?", {user})
                               .AsInteger()
                               .value_or(0) +
                           1;
  const Value reward = Db().Row("SELECT * FROM newYearRewards WHERE day = ?", {day});
  Require(!reward.IsNil(), Reason::Taken, "活动签到已全部完成");
  if (reward["itemPath"].IsNil()) {
    wallets::Credit(user, reward["propId"].ToInteger().value_or(0),
                    reward["propNum"].ToInteger().value_or(0));
  } else {
    skins::Grant(user, reward["itemPath"]);
  }
  Db().Run("INSERT INTO newYearSigns(userId, day, signedOn) VALUES (?, ?, ?)",
           {user, day, Today()});
  return Answer(Record{{"sign_count", day}});
}

// The monthly calendar.

/// A month text "yyyy-MM"; anything else is refused, since it becomes part of a date.
std::string Month(const Call& call) {
  std::string month = call.Text("month");
  const bool shaped = month.size() == 7 && month[4] == '-' &&
                      std::all_of(month.begin(), month.end(),
                                  [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
  Require(shaped, Reason::BadArguments, "月份格式错误");
  return month;
}

int DaysIn(std::string_view month) {
  std::tm first{};
  first.tm_year = std::stoi(std::string(month.substr(0, 4))) - 1900;
  first.tm_mon = std::stoi(std::string(month.substr(5, 2)));
  first.tm_mday = 0;
  return ToUtc(FromUtc(first)).tm_mday;
}

std::int64_t SignedIn(std::int64_t user, std::string_view month) {
  return Db()
      .Cell("SELECT COUNT(*) FROM monthlySigns WHERE userId = ? AND signDate LIKE ?",
            {user, fmt::format("{}-%", month)})
      .AsInteger()
      .value_or(0);
}

Reply MonthSigns(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::string month = Month(call);
  List lists;
  for (const Value& row :
       Db().Rows("SELECT signDate FROM monthlySigns WHERE userId = ? AND signDate LIKE ? "
                 "ORDER BY signDate",
                 {user, fmt::format("{}-%", month)})) {
    lists.emplace_back(Record{{"sign_date", row["signDate"]}});
  }
  const std::int64_t count = SignedIn(user, month);
  return Answer(Record{
      {"lists", std::move(lists)},
      {"sign_count", count},
      {"full_attendance", count >= DaysIn(month)},
      {"full_attendance_award",
       Db().Has("SELECT 1 FROM monthlyAwards WHERE userId = ? AND month = ?", {user, month})}});
}

/// Coins each day, more on every third; a voucher on every seventh.
Record DailyAward(const Call& call, std::string_view month, int day) {
  const bool voucher = day % 7 == 0;
  const std::string icon =
      AddressOf(call, voucher ? "/assets/props/voucher.png" : "/assets/props/coin.png");
  return {{"sign_date", fmt::format("{}-{:02}", month, day)},
          {"prop_id", voucher ? 2 : 1},
          {"prop_num", voucher ? 5 : (day % 3 == 0 ? 30 : 10)},
          {"props", List{Record{{"prop_icon_url", icon}}}}};
}

Reply DailyRewards(const Call& call) {
  users::Caller(call);
  const std::string month = Month(call);
  List awards;
  for (int day = 1; day <= DaysIn(month); ++day) awards.emplace_back(DailyAward(call, month, day));
  return Answer(Record{
      {"daily_awards", std::move(awards)},
      {"full_attendance_awards",
       List{Record{
           {"prop_id", kFullAttendanceProp},
           {"prop_num", kFullAttendanceNum},
           {"prop", Record{{"prop_icon_url", AddressOf(call, "/assets/props/voucher.png")}}}}}}});
}

void SignOn(const Call& call, std::int64_t user, const std::string& date) {
  Require(!Db().Has("SELECT 1 FROM monthlySigns WHERE userId = ? AND signDate = ?", {user, date}),
          Reason::BadArguments, "这一天已经签到过了");
  Db().Run("INSERT INTO monthlySigns(userId, signDate) VALUES (?, ?)", {user, date});
  const Record award = DailyAward(call, date.substr(0, 7), std::stoi(date.substr(8)));
  wallets::Credit(user, Value(award["prop_id"]).ToInteger().value_or(0),
                  Value(award["prop_num"]).ToInteger().value_or(0));
}

/// The caller's wallet after a reward, which the client shows as it is.
Value WalletOf(std::int64_t user) { return users::Profile(user)["user_wallets"]; }

Reply MonthSign(const Call& call) {
  const std::int64_t user = users::Caller(call);
  SignOn(call, user, Today());
  return Answer(Record{{"user_wallets", WalletOf(user)}});
}

/// Only a past day of the current month, with a card in hand.
Reply Retroactive(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::string date = call.Text("sign_date");
  const std::string today = Today();
  const bool past = date.size() == 10 && date.substr(0, 8) == today.substr(0, 8) && date < today;
  Require(past, Reason::BadArguments, "只能补签本月之前的日子");
  const std::int64_t cards =
      Db().Cell("SELECT num FROM userProps WHERE userId = ? AND propId = ?", {user, kReSignCard})
          .AsInteger()
          .value_or(0);
  Require(cards > 0, Reason::BadArguments, "补签卡不足");
  SignOn(call, user, date);
  Db().Run("UPDATE userProps SET num = num - 1 WHERE userId = ? AND propId = ?",
           {user, kReSignCard});
  return Answer(Record{{"user_wallets", WalletOf(user)}});
}

Reply ReSignCards(const Call& call) {
  const std::int64_t user = users::Caller(call);
  return Answer(Record{
      {"re_sign_card_num",
       Db().Cell("SELECT num FROM userProps WHERE userId = ? AND propId = ?", {user, kReSignCard})
           .AsInteger()
           .value_or(0)}});
}

Reply FullAttendanceAward(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::string month = Today().substr(0, 7);
  Require(SignedIn(user, month) >= DaysIn(month), Reason::BadArguments, "本月还没有满勤哦");
  Require(!Db().Has("SELECT 1 FROM monthlyAwards WHERE userId = ? AND month = ?", {user, month}),
          Reason::Taken, "满勤奖励已经领取过了");
  Db().Run("INSERT INTO monthlyAwards(userId, month) VALUES (?, ?)", {user, month});
  wallets::Credit(user, kFullAttendanceProp, kFullAttendanceNum);
  return Answer(Record{{"user_wallets", WalletOf(user)}});
}

}  // namespace

void AddSignIns(Router& router) {
  router.Add(kApi, {{"GET", "/circle-sign/list", CircleList},
                    {"POST", "/circle-sign/sign", CircleSign},
                    {"GET", "/new-year-activities/sign-in", NewYearList},
                    {"POST", "/new-year-activities/sign-in", NewYearSign},
                    {"GET", "/sign-in", MonthSigns},
                    {"POST", "/sign-in", MonthSign},
                    {"GET", "/sign-in/daily-rewards", DailyRewards},
                    {"POST", "/sign-in/retroactive", Retroactive},
                    {"GET", "/user-props/re-sign-card", ReSignCards},
                    {"GET", "/user-props/full-attendance-award", FullAttendanceAward}});
}

}  // namespace tovimar::local::lumiko::routes

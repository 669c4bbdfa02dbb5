/*
 * Answers the leaderboard requests from the database and records the wins of the short games. The
 * game and subject rankings fetch every matching user, best first, and hand the rows to Entries,
 * which counts the places, applies the friend range and keeps the caller's row when it lies beyond
 * the listed places. The school ranking makes a similar walk of its own, while the short-game and
 * quiz rankings let SQL cut the list with LIMIT. StoreTemporaryRank is the one handler that
 * writes, and TemporaryRanks reads the counts it keeps. Every handler resolves the caller before
 * it reads any argument.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// The leaderboards: best game scores (all time or within a time-limited activity), subject
// levels from the experience earned, wins of the short games, the families' activity and the
// daily ranking of the last-one-standing quiz. A ranking lists its first places; the caller's own
// entry is listed too when it is further down, marked as outside them.

namespace tovimar::local::lumiko::routes {
namespace {

/// How many places a ranking lists.
constexpr std::size_t kTopPlaces = 50;
/// Experience that one subject level takes.
constexpr double kExpPerLevel = 100;

std::string Nickname(const Value& row) { return row["nickname"].TextOr(); }

/// The caller and the caller's friends, for the friend range.
std::set<std::int64_t> Circle(std::int64_t user) {
  // The caller is put in first, since the contacts hold just the friends; without this the caller
  // would be missing from the friend ranking.
  std::set<std::int64_t> circle{user};
  for (const Value& row : Db().Rows("SELECT friendId FROM contacts WHERE userId = ?", {user}))
    circle.insert(row["friendId"].AsInteger().value_or(0));
  return circle;
}

/// Rows of `userId`, `nickname` and `value`, best first, become the service's entries: each with
/// `is_top_n`, `current_user`, the user and the value under `field`.
List Entries(const List& rows, std::int64_t caller, const std::string& field,
             const std::function<Value(const Value&)>& shown, bool friendsOnly) {
  const std::set<std::int64_t> circle = friendsOnly ? Circle(caller) : std::set<std::int64_t>();
  List entries;
  // Places are counted after the friend filter, so they are places among friends: a caller who is
  // 200th of all but third in the circle gets place 3 and is in the top.
  std::size_t place = 0;
  for (const Value& row : rows) {
    const std::int64_t id = row["userId"].AsInteger().value_or(0);
    if (friendsOnly && !circle.contains(id)) continue;
    ++place;
    const bool top = place <= kTopPlaces;
    // The loop goes on past the last listed place instead of stopping, because the caller may
    // still come. A caller at place 73 is the 51st entry, with `is_top_n` false.
    if (!top && id != caller) continue;
    entries.emplace_back(Record{{"is_top_n", top},
                                {"current_user", id == caller ? 1 : 0},
                                {field, shown(row["value"])},
                                {"user", Record{{"id", id}, {"nickname", Nickname(row)}}}});
  }
  return entries;
}

// The score as a number: an integer where the double reads as one, otherwise the double itself,
// and 0 for a value that is no number.
Value Plain(const Value& value) {
  const double number = value.ToNumber().value_or(0);
  if (const auto whole = Value(number).AsInteger()) return *whole;
  return number;
}

Reply GameRanks(const Call& call) {
  const std::int64_t user = users::Caller(call);
  // `game_name` wins when both arguments are sent; either is compared with the same column,
  // gameId.
  const std::string game = call.Has("game_name") ? call.Text("game_name") : call.Text("game_id");
  Require(!game.empty(), Reason::BadArguments, "缺少游戏");
  std::string period;
  List arguments{Value(game)};
  // A config that is absent, not a number, zero or negative means the ranking of all time.
  if (const std::int64_t config = call["game_limited_time_rank_config_id"].ToInteger().value_or(0);
      config > 0) {
    const Value activity =
        Db().Row("SELECT startAt, endAt FROM limitedTimeRanks WHERE id = ?", {config});
    Require(!activity.IsNil(), Reason::NotFound, "活动不存在");
    // Both ends of the activity count. The arguments must follow the order of the placeholders:
    // the game first, then the start, then the end.
    period = " AND s.createdAt >= ? AND s.createdAt <= ?";
    arguments.push_back(activity["startAt"]);
    arguments.push_back(activity["endAt"]);
  }
  // One row for each user, with the best score. Equal scores are ordered by the user's lowest
  // score id within the period, which need not be the row of the best score. There is no LIMIT, as
  // Entries needs the rows beyond the top to find the caller.
  const List rows = Db().Rows(
      "SELECT s.userId, u.nickname, MAX(s.score) AS value FROM gameScores s JOIN users u ON "
      "u.id = s.userId WHERE s.gameId = ?" +
          period + " GROUP BY s.userId ORDER BY value DESC, MIN(s.id)",
      arguments);
  List entries = Entries(rows, user, "score", Plain, call["friend"].TextOr() == "1");
  // The text that the client sent goes back in each entry, even when it came as `game_name`.
  for (Value& entry : entries) entry.Set("game_id", game);
  return Answer(entries);
}

Reply SubjectRanks(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const List rows = Db().Rows(
      "SELECT e.userId, u.nickname, SUM(e.exp) AS value FROM exps e JOIN users u ON "
      "u.id = e.userId WHERE e.expType = ? GROUP BY e.userId ORDER BY value DESC, MIN(e.id)",
      {call.Integer("code")});
  // From level 1, and no further than a number holds, however much experience was sent.
  const auto level = [](const Value& exp) -> Value {
    // 99 experience is level 1, 100 is level 2, and 250 gives floor(2.5) + 1 = 3.
    const double reached = std::floor(exp.ToNumber().value_or(0) / kExpPerLevel) + 1;
    // Written as a negation so that a NaN, which fails every comparison, also ends at level 1, as
    // does a negative sum.
    if (!(reached >= 1)) return 1;
    // Casting a double of 2^63 or more to a 64-bit integer is undefined, so the largest integer is
    // returned before the cast below.
    if (reached >= 0x1p63) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(reached);
  };
  // The order is by experience and not by level, so users who show the same level still stand in
  // the order of what they earned.
  return Answer(Entries(rows, user, "current_level", level, call["friend"].TextOr() == "1"));
}

Record WinEntry(const Value& row) {
  return Record{{"user", Record{{"id", row["userId"]}, {"nickname", Nickname(row)}}},
                {"win_count", row["winCount"]}};
}

Reply TemporaryRanks(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t type = call.Integer("game_type");
  const List rows = Db().Rows(
      "SELECT t.userId, u.nickname, t.winCount FROM temporaryRanks t JOIN users u ON u.id = "
      "t.userId WHERE t.gameType = ? AND t.winCount > 0 ORDER BY t.winCount DESC, t.userId LIMIT ?",
      {type, static_cast<std::int64_t>(kTopPlaces)});
  List rank;
  for (const Value& row : rows) rank.emplace_back(WinEntry(row));
  Record data{{"rank", rank}};
  // The caller's own row is read without the `winCount > 0` condition and the limit: a caller who
  // has only lost is not in `rank` but has a `current` with 0 wins. A caller who never played has
  // no `current` at all.
  const Value own = Db().Row(
      "SELECT t.userId, u.nickname, t.winCount FROM temporaryRanks t JOIN users u ON u.id = "
      "t.userId WHERE t.gameType = ? AND t.userId = ?",
      {type, user});
  if (!own.IsNil()) data.Set("current", WinEntry(own));
  return Answer(data);
}

Reply StoreTemporaryRank(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t type = call.Integer("type");
  Require(type > 0, Reason::BadArguments, "游戏类型不正确");
  // Any value but 1 counts as a game without a win; it adds 0, yet still creates the row on the
  // first game.
  const std::int64_t win = call["is_win"].ToInteger() == 1 ? 1 : 0;
  // One statement inserts or adds, which needs (userId, gameType) to be unique. With 4 wins
  // stored, a win makes 5 and a loss leaves 4.
  Db().Run(
      "INSERT INTO temporaryRanks(userId, gameType, winCount) VALUES (?, ?, ?) "
      "ON CONFLICT(userId, gameType) DO UPDATE SET winCount = winCount + excluded.winCount",
      {user, type, win});
  return Answer();
}

Reply SchoolRanks(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::string period = call.Text("period");
  Require(period == "week" || period == "total", Reason::NotFound, "没有这个排行");
  const Value mine = Db().Cell("SELECT schoolId FROM schoolMembers WHERE userId = ?", {user});
  // A column name cannot be a bound parameter, so it is chosen from two fixed names once the
  // period is checked.
  const std::string order = period == "week" ? "weeklyActivity" : "totalActivity";
  const List rows = Db().Rows(
      "SELECT id, name, weeklyActivity, totalActivity FROM schools "
      "ORDER BY " +
      order + " DESC, id");
  List entries;
  std::size_t place = 0;
  for (const Value& row : rows) {
    ++place;
    const bool own = !mine.IsNil() && row["id"] == mine;
    // The caller's school stays in the list when it is further down, at place 63 for example, but
    // then it carries no `rank`.
    if (place > kTopPlaces && !own) continue;
    Record entry{{"id", row["id"]},
                 {"name", row["name"]},
                 {"weekly_activity", row["weeklyActivity"]},
                 {"total_activity", row["totalActivity"]},
                 {"is_my_school", own}};
    if (place <= kTopPlaces) entry.Set("rank", static_cast<std::int64_t>(place));
    entries.emplace_back(std::move(entry));
  }
  return Answer(entries);
}

// The ids listed here are what GameRanks takes as `game_limited_time_rank_config_id`. Activities
// are listed whether or not their time has passed.
Reply LimitedTimeLists(const Call& call) {
  users::Caller(call);
  List lists;
  for (const Value& row :
       Db().Rows("SELECT id, activityName, gameId, startAt, endAt FROM limitedTimeRanks ORDER BY "
                 "id")) {
    lists.emplace_back(Record{{"id", row["id"]},
                              {"activity_name", row["activityName"]},
                              {"game_id", row["gameId"]},
                              {"start_at", row["startAt"]},
                              {"end_at", row["endAt"]}});
  }
  return Answer(lists);
}

// The date is compared as the text that was sent, so it must have the form in which quizRounds
// stores it. Users who passed no round that day are left out.
Reply PassCountRank(const Call& call) {
  users::Caller(call);
  List entries;
  for (const Value& row : Db().Rows(
           "SELECT q.questionRound, u.nickname FROM quizRounds q JOIN users u ON u.id = q.userId "
           "WHERE q.date = ? AND q.questionRound > 0 ORDER BY q.questionRound DESC, q.userId "
           "LIMIT ?",
           {call.Text("date"), static_cast<std::int64_t>(kTopPlaces)})) {
    entries.emplace_back(Record{{"question_round", row["questionRound"]},
                                {"user", Record{{"nickname", Nickname(row)}}}});
  }
  return Answer(entries);
}

}  // namespace

// The names in braces are read by the handlers like arguments: SubjectRanks takes `code` as an
// integer, SchoolRanks takes `period` as text.
void AddRanks(Router& router) {
  router.Add(kApi, {{"GET", "/game-scores/ranks", GameRanks},
                    {"GET", "/game-scores/limited-time-lists", LimitedTimeLists},
                    {"GET", "/user-exps/ranks/{code}", SubjectRanks},
                    {"GET", "/temporary-rank/list", TemporaryRanks},
                    {"POST", "/temporary-rank/store", StoreTemporaryRank},
                    {"GET", "/schools/rank/{period}", SchoolRanks},
                    {"GET", "/custom-questions/pass-count-rank", PassCountRank}});
}

}  // namespace tovimar::local::lumiko::routes

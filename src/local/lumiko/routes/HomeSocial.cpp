#include <map>

#include "engine/core/Text.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/Wallets.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// What users do in each other's homes: the rewards for editing the own home, visits, follows,
// likes, reports, the news of one's own home since the last departure, a random home to visit,
// the rankings, and the list of the multiplayer servers.

namespace tovimar::local::lumiko::routes {
namespace {

constexpr int kRankLimit = 100;
/// The festival activity that a home enters with its save.
constexpr std::int64_t kFestival = 1;

std::int64_t Now() { return UnixTime(); }

/// The caller's own house, made as the home area makes it.
std::int64_t OwnHouse(std::int64_t user) {
  const Value id = Db().Cell("SELECT id FROM houses WHERE userId = ?", {user});
  if (!id.IsNil()) return *id.AsInteger();
  return Db().Insert("INSERT INTO houses(userId, createdAt) VALUES (?, ?)",
                     {user, IsoTime(UnixTime())});
}

/// A house that the caller may act on: another's, which exists.
std::int64_t OtherHouse(const Call& call, std::int64_t user) {
  const std::int64_t house = call.Integer("user_house_id");
  const Value owner = Db().Cell("SELECT userId FROM houses WHERE id = ?", {house});
  Require(!owner.IsNil(), Reason::NotFound, "该用户没有家园");
  Require(owner.AsInteger() != user, Reason::BadArguments, "不能对自己的家园这样做");
  return house;
}

std::string FormatTime(std::int64_t at) {
  return tovimar::FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(at));
}

// Rewards for editing the own home.

Reply RewardList(const Call& call) {
  const std::int64_t user = users::Caller(call);
  List levels;
  for (const Value& row : Db().Rows(
           "SELECT r.id, r.level, r.seconds, c.userId IS NOT NULL AS claimed FROM houseRewards r "
           "LEFT JOIN houseRewardClaims c ON c.rewardId = r.id AND c.userId = ? ORDER BY r.level",
           {user})) {
    levels.emplace_back(Record{{"id", row["id"]},
                               {"level", row["level"]},
                               {"receive_status", row["claimed"]},
                               {"time_long", row["seconds"]}});
  }
  return Answer(std::move(levels));
}

/// Levels are claimed in order; the time is counted by the client.
Reply ReceivePresent(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value reward = Db().Row("SELECT * FROM houseRewards WHERE id = ?", {call["present_id"]});
  Require(!reward.IsNil(), Reason::NotFound, "奖励不存在");
  Require(!Db().Has("SELECT 1 FROM houseRewardClaims WHERE userId = ? AND rewardId = ?",
                    {user, reward["id"]}),
          Reason::Taken, "奖励已领取");
  Require(!Db().Has("SELECT 1 FROM houseRewards r WHERE r.level < ? AND NOT EXISTS (SELECT 1 FROM "
                    "houseRewardClaims c WHERE c.rewardId = r.id AND c.userId = ?)",
                    {reward["level"], user}),
          Reason::BadArguments, "请先领取前面的奖励");
  Db().Atomically([&] {
    Db().Insert("INSERT INTO houseRewardClaims(userId, rewardId, createdAt) VALUES (?, ?, ?)",
                {user, reward["id"], IsoTime(UnixTime())});
    wallets::Credit(user, *reward["propId"].AsInteger(), *reward["propNum"].AsInteger());
  });
  return Answer(Record{{"prop_id", reward["propId"]}, {"prop_num", reward["propNum"]}});
}

// Visits, follows and likes.

Reply Visit(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t house = call.Integer("user_house_id");
  Require(Db().Has("SELECT 1 FROM houses WHERE id = ?", {house}), Reason::NotFound,
          "该用户没有家园");
  Db().Insert("INSERT INTO houseVisits(houseId, userId, at) VALUES (?, ?, ?)",
              {house, user, Now()});
  // The home's counter with this visit, which the visitor's bar shows.
  return Answer(
      Record{{"social",
              Record{{"user_houses_visit",
                      Db().Cell("SELECT COUNT(*) FROM houseVisits WHERE houseId = ?", {house})}}}});
}

/// Follows and likes are one row per user and house: a second follow changes nothing. The answer
/// gives the home's counter with this change, which the visitor's bar shows.
Reply Mark(const Call& call, std::string_view table, std::string_view counter, bool on) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t house = OtherHouse(call, user);
  if (on) {
    Db().Run(fmt::format("INSERT OR IGNORE INTO {}(houseId, userId, at) VALUES (?, ?, ?)", table),
             {house, user, Now()});
  } else {
    Db().Run(fmt::format("DELETE FROM {} WHERE houseId = ? AND userId = ?", table), {house, user});
  }
  const Value count =
      Db().Cell(fmt::format("SELECT COUNT(*) FROM {} WHERE houseId = ?", table), {house});
  return Answer(Record{{"social", Record{{std::string(counter), count}}}});
}

/// A row of the two lists: the house and its owner, and when.
Record ListEntry(const Value& row) {
  return {{"user_house_id", row["houseId"]},
          {"user_id", row["ownerId"]},
          {"user_house_name", row["name"]},
          {"nickname", row["nickname"]},
          {"last_modified_at", FormatTime(*row["at"].AsInteger())}};
}

Reply MyFollows(const Call& call) {
  const std::int64_t user = users::Caller(call);
  List entries;
  for (const Value& row : Db().Rows(
           "SELECT f.houseId, f.at, h.name, h.userId AS ownerId, u.nickname FROM houseFollows "
           "f JOIN houses h ON h.id = f.houseId JOIN users u ON u.id = h.userId "
           "WHERE f.userId = ? ORDER BY f.at DESC",
           {user})) {
    entries.emplace_back(ListEntry(row));
  }
  return Answer(std::move(entries));
}

/// Each visitor once, at his last visit, with his own house.
Reply MyVisitors(const Call& call) {
  const std::int64_t house = OwnHouse(users::Caller(call));
  List entries;
  for (const Value& row :
       Db().Rows("SELECT v.userId AS ownerId, MAX(v.at) AS at, u.nickname, h.id AS houseId, h.name "
                 "FROM houseVisits v JOIN users u ON u.id = v.userId LEFT JOIN houses h ON "
                 "h.userId = v.userId WHERE v.houseId = ? GROUP BY v.userId ORDER BY at DESC",
                 {house})) {
    entries.emplace_back(ListEntry(row));
  }
  return Answer(std::move(entries));
}

/// An open house of another user; none when there is none.
Reply RandomVisit(const Call& call) {
  const std::int64_t user = users::Caller(call);
  return Answer(Db().Cell(
      "SELECT id FROM houses WHERE isOpen = 1 AND userId != ? ORDER BY random() LIMIT 1", {user}));
}

Reply Report(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t house = OtherHouse(call, user);
  const std::string contents = call.Text("content");
  Require(!contents.empty(), Reason::BadArguments, "请填写举报内容");
  Db().Insert("INSERT INTO houseReports(houseId, userId, contents, createdAt) VALUES (?, ?, ?, ?)",
              {house, user, contents, IsoTime(UnixTime())});
  return Answer("举报成功，我们会尽快处理");
}

// The own home's news since its owner last left it.

Reply Leave(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Db().Run("INSERT OR REPLACE INTO houseLeaves(userId, at) VALUES (?, ?)", {user, Now()});
  return Answer(Record{});
}

Reply Entry(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t house = OwnHouse(user);
  const Value left = Db().Cell("SELECT at FROM houseLeaves WHERE userId = ?", {user});
  if (left.IsNil()) {
    return Answer(Record{{"visit_count", 0},
                         {"concern_count", 0},
                         {"like_count", 0},
                         {"leave_duration", 0},
                         {"is_never_leave", 1}});
  }
  const auto since = [&](std::string_view table) {
    return Db().Cell(fmt::format("SELECT COUNT(*) FROM {} WHERE houseId = ? AND at >= ?", table),
                     {house, left});
  };
  return Answer(Record{{"visit_count", since("houseVisits")},
                       {"concern_count", since("houseFollows")},
                       {"like_count", since("houseLikes")},
                       {"leave_duration", Now() - *left.AsInteger()},
                       {"is_never_leave", 0}});
}

// Rankings: open houses and the houses of the festival, by likes, then follows and visits.

constexpr char kRankSelect[] =
    "SELECT h.id, h.userId, h.name, h.isOpen, h.description, u.nickname, "
    "(SELECT COUNT(*) FROM houseLikes WHERE houseId = h.id) AS likes, "
    "(SELECT COUNT(*) FROM houseFollows WHERE houseId = h.id) AS follows, "
    "(SELECT COUNT(*) FROM houseVisits WHERE houseId = h.id) AS visits "
    "FROM houses h JOIN users u ON u.id = h.userId WHERE h.fileId IS NOT NULL ";
constexpr char kRankOrder[] = " ORDER BY likes DESC, follows DESC, visits DESC, h.id LIMIT ?";

/// A house's place among the outstanding houses, by its id.
using Places = std::map<std::int64_t, std::int64_t>;

/// The rows in order, each ranked by its place among them, or, with `places`, by its place there
/// and not at all when it has none.
List RankRows(const std::string& where, List parameters, const Places* places = nullptr) {
  List rows;
  std::int64_t rank = 0;
  for (const Value& row : Db().Rows(std::string(kRankSelect) + where + kRankOrder, parameters)) {
    std::string name = row["name"].TextOr();
    if (name.empty()) name = row["nickname"].TextOr() + "的家园";
    Record entry{{"id", row["id"]}, {"user_id", row["userId"]}};
    ++rank;
    if (!places) {
      entry.Set("rank", rank);
    } else if (const auto place = places->find(*row["id"].AsInteger()); place != places->end()) {
      entry.Set("rank", place->second);
    }
    entry.Set("name", name);
    entry.Set("nickname", row["nickname"]);
    entry.Set("is_open", row["isOpen"]);
    entry.Set("description", row["description"]);
    entry.Set("user_houses_like", row["likes"]);
    entry.Set("user_houses_concern", row["follows"]);
    entry.Set("user_houses_visit", row["visits"]);
    rows.emplace_back(std::move(entry));
  }
  return rows;
}

constexpr char kOutstanding[] = "AND h.isOpen = 1";

std::int64_t Limit(const Call& call) {
  const std::int64_t asked = call.Has("top_n") ? call.Integer("top_n") : kRankLimit;
  return std::clamp<std::int64_t>(asked, 1, kRankLimit);
}

/// The best open houses, or the houses whose name or owner holds the keyword.
Reply Excellents(const Call& call) {
  users::Caller(call);
  if (call["keyword"].IsNil()) return Answer(RankRows(kOutstanding, {Limit(call)}));
  std::string keyword = call.Text("keyword");
  for (const char* special : {"\\", "%", "_"}) {
    keyword = text::ReplaceAll(keyword, special, std::string("\\") + special);
  }
  // A house found keeps its place among the outstanding houses: its place among those found
  // would be another house's rank.
  Places places;
  for (const Value& row : RankRows(kOutstanding, {kRankLimit})) {
    places[*row["id"].AsInteger()] = *row["rank"].AsInteger();
  }
  const std::string like = "%" + keyword + "%";
  return Answer(
      RankRows("AND (COALESCE(h.name, '') LIKE ? ESCAPE '\\' OR u.nickname LIKE ? ESCAPE '\\')",
               {like, like, kRankLimit}, &places));
}

Reply Activities(const Call& call) {
  users::Caller(call);
  const std::int64_t activity = call.Has("activity_id") ? call.Integer("activity_id") : kFestival;
  return Answer(RankRows("AND h.activityId = ?", {activity, Limit(call)}));
}

/// The multiplayer servers that this service knows, of the type asked for.
Reply Servers(const Call& call) {
  List servers;
  for (const Value& row : Db().Rows("SELECT * FROM onlineServers WHERE type = ? ORDER BY id",
                                    {call.Integer("type")})) {
    servers.emplace_back(Record{{"id", row["id"]},
                                {"host", row["host"]},
                                {"port", row["port"]},
                                {"type", row["type"]},
                                {"name", row["name"]},
                                {"status", row["status"]},
                                {"cluster", row["cluster"]}});
  }
  return Answer(std::move(servers));
}

}  // namespace

void AddHomeSocial(Router& router) {
  router.Add(
      kApi,
      {{"GET", "/house-hang/list", RewardList},
       {"POST", "/house-hang/receive-present", ReceivePresent},
       {"POST", "/house-visit/visit", Visit},
       {"GET", "/house-visit/my-visit", MyVisitors},
       {"GET", "/house-visit/rand-visit", RandomVisit},
       {"POST", "/house-concern/concern",
        [](const Call& call) { return Mark(call, "houseFollows", "user_houses_concern", true); }},
       {"POST", "/house-concern/unconcern",
        [](const Call& call) { return Mark(call, "houseFollows", "user_houses_concern", false); }},
       {"GET", "/house-concern/my-concern", MyFollows},
       {"POST", "/house-like/like",
        [](const Call& call) { return Mark(call, "houseLikes", "user_houses_like", true); }},
       {"POST", "/house-like/unlike",
        [](const Call& call) { return Mark(call, "houseLikes", "user_houses_like", false); }},
       {"POST", "/house-report/report", Report},
       {"POST", "/house-leave/leave", Leave},
       {"GET", "/house-leave/entry", Entry},
       {"GET", "/house/excellents", Excellents},
       {"GET", "/house/activities", Activities},
       {"GET", "/online/servers", Servers}});
}

}  // namespace tovimar::local::lumiko::routes

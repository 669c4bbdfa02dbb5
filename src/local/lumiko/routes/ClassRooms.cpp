#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <random>

#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/runtime/Failures.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// The live-lesson classrooms: a teacher makes a room for a courseware world and gets its match
// code; students enter by the code; the room keeps its groups, its saved switches, who is in it,
// each stay and its length, the video chat's data, the teacher's results and the trial classes.

namespace tovimar::local::lumiko::routes {
namespace {

constexpr int kCodeTries = 50;
/// How a world copy on the multiplayer network is named: the room's copy by its match code.
constexpr std::string_view kWorldKey = "127.0.0.1_9000_WorkerThread1_{}_{}_1";

std::string Now() { return FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(UnixTime())); }

Record RoomRecord(const Value& row) {
  return {{"id", row["id"]},
          {"match_code", row["matchCode"].ToInteger().value_or(0)},
          {"open_user_id", row["openUserId"]},
          {"wev_ora_id", row["wevoraProjectId"]},
          {"branch_type", row["branchType"]},
          {"room_name", row["roomName"]},
          {"class_time", row["classTime"]},
          {"person_limit", row["personLimit"]},
          {"is_binding", row["isBinding"]},
          {"class_finished", row["classFinished"].ToInteger() == 1}};
}

Value RoomById(std::int64_t id) {
  Value row = Db().Row("SELECT * FROM classRooms WHERE id = ?", {id});
  Require(!row.IsNil(), Reason::NotFound, "教室不存在");
  return row;
}

Value RoomOf(const Call& call) {
  return RoomById(call.Has("room_id") ? call.Integer("room_id") : call.Integer("class_room_id"));
}

/// Only the room's teacher may change what the whole room has.
void RequireTeacher(const Value& room, std::int64_t user) {
  Require(room["openUserId"].ToInteger() == user, Reason::NotAllowed, "只有本教室的老师可以操作");
}

bool IsEmployee(std::int64_t user) {
  return Db().Cell("SELECT isEmployee FROM users WHERE id = ?", {user}).ToInteger() == 1;
}

std::int64_t Status(const Call& call) {
  const std::int64_t status = call.Integer("status");
  Require(status == 0 || status == 1, Reason::BadArguments, "状态有误");
  return status;
}

Reply Store(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Require(IsEmployee(user), Reason::NotAllowed, "只有老师才能创建房间");
  const std::int64_t world = call.Integer("wev_ora_id");
  const std::string name = call.Text("room_name");
  static thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> digits(100000, 999999);
  std::string code;
  for (int attempt = 0; attempt < kCodeTries && code.empty(); ++attempt) {
    const std::string candidate = std::to_string(digits(random));
    if (!Db().Has("SELECT 1 FROM classRooms WHERE matchCode = ?", {candidate})) code = candidate;
  }
  Require(!code.empty(), Reason::Internal, "匹配码已用完");
  const std::int64_t id = Db().Insert(
      "INSERT INTO classRooms(matchCode, openUserId, wevoraProjectId, branchType, roomName, "
      "classTime, personLimit, form, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {code, user, world, call["branch_type"].ToInteger().value_or(1), name,
       call["class_time"].TextOr(), call["person_limit"].ToInteger(), json::Encode(call.Body()),
       Now()});
  return Answer(Record{{"id", id}, {"match_code", std::stoll(code)}});
}

/// Wrong match codes count as wrong passwords do (local/state/PasswordChecks.h), by user and by
/// address: after five of them a user waits a second before his next code is looked at, twice as
/// long after each further one, at most 30 s, and starts afresh 15 minutes after the last. A right
/// code clears nothing, or a public trial room's code would let a guesser start again at will. An
/// address may be a whole school's, so it has fifty free ones and counts each wrong code once (a
/// class that types the code as it was wrongly given costs one); but it counts, since anyone may
/// make visitors at will, each with five of his own.
struct CodeGuesses {
  static constexpr int kFreeForAnAddress = 50;

  std::optional<std::int64_t> SecondsLeft(std::int64_t user, const std::string& address) const {
    return std::max(byUser.SecondsLeft(user), byAddress.SecondsLeft(address));
  }
  void Note(std::int64_t user, const std::string& address, std::int64_t code) {
    byUser.Note(user);
    const std::string tried = fmt::format("{}\n{}", address, code);
    if (triedByAddress.CountOf(tried) == 0) byAddress.Note(address);
    triedByAddress.Note(tried);
  }

  FailureCounts<std::int64_t> byUser;
  FailureCounts<std::string> byAddress{{.free = kFreeForAnAddress}};
  /// Each address with a wrong code tried from it.
  FailureCounts<std::string> triedByAddress;
};

/// The longest match code that is looked up: the codes have six digits, and lose a leading zero on
/// the way at most.
constexpr std::size_t kLongestCode = 9;

Reply Enter(const Call& call) {
  const std::int64_t user = users::Caller(call);
  CodeGuesses& guesses = Use<CodeGuesses>();
  const std::string& address = call.Request().remoteIp;
  if (const auto wait = guesses.SecondsLeft(user, address)) {
    throw Refusal(Reason::Locked, fmt::format("匹配码错误次数太多，请{}秒后再试", *wait));
  }
  const std::string code = call.Text("match_code");
  const auto number =
      code.size() <= kLongestCode && code.find_first_not_of("0123456789") == std::string::npos
          ? text::ParseInteger(code)
          : std::nullopt;
  Require(number.has_value(), Reason::BadArguments, "匹配码有误");
  // A code that lost its leading zero on the way still names its room.
  const Value row =
      Db().Row("SELECT * FROM classRooms WHERE CAST(matchCode AS INTEGER) = ?", {*number});
  if (row.IsNil()) {
    guesses.Note(user, address, *number);
    throw Refusal(Reason::NotFound, "匹配码不存在");
  }
  // Within its places: the teacher always, and as many others as its limit, which counts him.
  const std::optional<std::int64_t> limit = row["personLimit"].ToInteger();
  if (row["openUserId"].ToInteger() != user && limit && *limit > 0) {
    const std::int64_t present =
        Db().Cell("SELECT COUNT(*) FROM classRoomPresence WHERE roomId = ? AND userId != ?",
                  {row["id"], user})
            .ToInteger()
            .value_or(0);
    Require(present < *limit, Reason::NotAllowed, "教室人数已满");
  }
  // The latest entry is the room whose world the user's play tokens let him into
  // (routes/Online.cpp).
  Db().Run("INSERT OR REPLACE INTO classRoomPresence(roomId, userId) VALUES (?, ?)",
           {row["id"], user});
  Db().Run("INSERT OR IGNORE INTO classRoomVisitors(roomId, userId) VALUES (?, ?)",
           {row["id"], user});
  return Answer(RoomRecord(row));
}

Reply Groups(const Call& call) {
  users::Caller(call);
  const Value room = RoomOf(call);
  List groups;
  for (const Value& row :
       Db().Rows("SELECT * FROM classRoomGroups WHERE roomId = ? ORDER BY userId", {room["id"]})) {
    groups.push_back(Record{{"user_id", row["userId"]}, {"group", row["grp"]}});
  }
  return Answer(groups);
}

/// Splits the listed players into `group` groups, in turn.
Reply Group(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value room = RoomOf(call);
  RequireTeacher(room, user);
  // The teacher's entry as it was typed: no number at all is told as one out of range is.
  const std::optional<std::int64_t> entered = call["group"].ToInteger();
  Require(entered && *entered >= 1 && *entered <= 50, Reason::BadArguments,
          "请输入1到50之间的小组数");
  const std::int64_t count = *entered;
  std::vector<std::int64_t> players;
  for (const std::string& piece : text::Split(call["players"].TextOr(), ",")) {
    if (const auto id = text::ParseInteger(piece)) players.push_back(*id);
  }
  Record answer;
  Db().Atomically([&] {
    Db().Run("DELETE FROM classRoomGroups WHERE roomId = ?", {room["id"]});
    for (std::size_t i = 0; i < players.size(); ++i) {
      const std::int64_t group = static_cast<std::int64_t>(i) % count + 1;
      Db().Run("INSERT OR REPLACE INTO classRoomGroups(roomId, userId, grp) VALUES (?, ?, ?)",
               {room["id"], players[i], group});
      const std::string key = std::to_string(group);
      List ids = answer[key].IsList() ? answer[key].Items() : List{};
      ids.push_back(players[i]);
      answer.Set(key, ids);
    }
  });
  return Answer(answer);
}

Reply Supplement(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value room = RoomOf(call);
  RequireTeacher(room, user);
  Db().Run("INSERT OR REPLACE INTO classRoomGroups(roomId, userId, grp) VALUES (?, ?, ?)",
           {room["id"], call.Integer("user_id"), call.Integer("group")});
  return Answer();
}

Reply Info(const Call& call) {
  users::Caller(call);
  const Value room = RoomOf(call);
  List students;
  for (const Value& row :
       Db().Rows("SELECT * FROM classRoomStatus WHERE roomId = ? ORDER BY userId", {room["id"]})) {
    students.push_back(Record{{"user_id", row["userId"]},
                              {"voice", row["voice"]},
                              {"voice_self", row["voiceSelf"]},
                              {"mode_self", row["modeSelf"]}});
  }
  // The service gives the room-wide switches as texts, empty while never saved.
  const auto saved = [&](std::string_view column) {
    return room[column].IsNil() ? std::string() : room[column].ToString();
  };
  return Answer(
      Record{{"mode", saved("savedMode")}, {"voice", saved("savedVoice")}, {"student", students}});
}

Reply SaveMode(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value room = RoomOf(call);
  RequireTeacher(room, user);
  const std::int64_t type = call.Integer("type");
  const std::int64_t status = Status(call);
  Require(type == 1 || type == 2, Reason::BadArguments, "类型有误");
  Db().Run(type == 1 ? "UPDATE classRooms SET savedVoice = ? WHERE id = ?"
                     : "UPDATE classRooms SET savedMode = ? WHERE id = ?",
           {status, room["id"]});
  return Answer();
}

Reply SaveStatus(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value room = RoomOf(call);
  const std::int64_t type = call.Integer("type");
  const std::int64_t status = Status(call);
  Require(type >= 1 && type <= 3, Reason::BadArguments, "类型有误");
  // A student switches his own microphone; the teacher the other two, for anybody.
  std::int64_t student = user;
  if (type != 2) {
    RequireTeacher(room, user);
    student = call.Integer("user_id");
  }
  constexpr std::string_view kColumns[] = {"voice", "voiceSelf", "modeSelf"};
  Db().Run("INSERT OR IGNORE INTO classRoomStatus(roomId, userId) VALUES (?, ?)",
           {room["id"], student});
  Db().Run(fmt::format("UPDATE classRoomStatus SET {} = ? WHERE roomId = ? AND userId = ?",
                       kColumns[type - 1]),
           {status, room["id"], student});
  return Answer();
}

Reply Log(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value room = RoomOf(call);
  Db().Insert("INSERT INTO classRoomLogs(roomId, userId, entryAt, leaveAt) VALUES (?, ?, ?, ?)",
              {room["id"], user, call.Text("entry_at"), call.Text("leave_at")});
  Db().Run("DELETE FROM classRoomPresence WHERE roomId = ? AND userId = ?", {room["id"], user});
  return Answer();
}

Reply SaveDuration(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value room = RoomOf(call);
  const std::int64_t seconds = call.Integer("duration");
  Require(seconds >= 0, Reason::BadArguments, "时长有误");
  Db().Run(
      "INSERT INTO classRoomDurations(roomId, userId, seconds) VALUES (?, ?, ?) "
      "ON CONFLICT(roomId, userId) DO UPDATE SET seconds = seconds + excluded.seconds",
      {room["id"], user, seconds});
  return Answer();
}

Reply Broads(const Call& call) {
  users::Caller(call);
  List rows;
  for (const Value& row : Db().Rows("SELECT * FROM classRoomBroadcasts ORDER BY id"))
    rows.push_back(Record{{"id", row["id"]}, {"content", row["content"]}});
  return Answer(rows);
}

Reply OpenVideo(const Call& call) {
  users::Caller(call);
  const Value room = RoomOf(call);
  Db().Run("UPDATE classRooms SET videoOpened = 1 WHERE id = ?", {room["id"]});
  return Answer();
}

Reply VideoInfo(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value room = RoomOf(call);
  Require(room["videoOpened"].ToInteger() == 1, Reason::NotFound, "视频未开启");
  return Answer(Record{{"appid", "lumiko-local-video"},
                       {"channel", "room" + room["id"].ToString()},
                       {"token", fmt::format("video-{}-{}", room["id"].ToString(), user)},
                       {"open_user_id", room["openUserId"]},
                       {"uid", user}});
}

Reply Logout(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value room = RoomOf(call);
  RequireTeacher(room, user);
  Db().Run("DELETE FROM classRoomPresence WHERE roomId = ? AND userId = ?", {room["id"], user});
  return Answer();
}

Reply ClickOver(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value room = RoomOf(call);
  RequireTeacher(room, user);
  Db().Run("UPDATE classRooms SET classFinished = 1 WHERE id = ?", {room["id"]});
  return Answer();
}

/// The students who came into the room, with what they did in it.
Reply ClassOver(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value room = RoomOf(call);
  RequireTeacher(room, user);
  List rows;
  // A right answer's place is its order among the room's right answers to that question, the
  // earlier first; `rank_total` sums a student's places, so that it over `right_count` is his
  // average place.
  for (const Value& row : Db().Rows(
           "WITH places AS (SELECT userId, ROW_NUMBER() OVER (PARTITION BY questionId ORDER BY "
           "  createdAt, id) AS place FROM answers WHERE roomId = ? AND isRight = 1) "
           "SELECT u.id, u.nickname, "
           "(SELECT currentNode FROM learnRecords l WHERE l.userId = u.id AND l.roomId = r.id "
           "  ORDER BY l.id DESC LIMIT 1) AS currentNode, "
           "(SELECT totalNode FROM learnRecords l WHERE l.userId = u.id AND l.roomId = r.id "
           "  ORDER BY l.id DESC LIMIT 1) AS totalNode, "
           "(SELECT COUNT(*) FROM answers a WHERE a.userId = u.id AND a.roomId = r.id) AS answers, "
           "(SELECT COUNT(*) FROM answers a WHERE a.userId = u.id AND a.roomId = r.id "
           "  AND a.isRight = 1) AS rights, "
           "(SELECT SUM(place) FROM places p WHERE p.userId = u.id) AS places, "
           "(SELECT grp FROM classRoomGroups g WHERE g.roomId = r.id AND g.userId = u.id) AS grp "
           "FROM classRooms r JOIN (SELECT DISTINCT roomId, userId FROM classRoomVisitors) v "
           "ON v.roomId = r.id JOIN users u ON u.id = v.userId "
           "WHERE r.id = ? AND u.id != r.openUserId ORDER BY u.id",
           {room["id"], room["id"]})) {
    rows.push_back(Record{{"user_id", row["id"]},
                          {"nickname", row["nickname"]},
                          {"current_node", row["currentNode"].ToInteger().value_or(0)},
                          {"total_node", row["totalNode"].ToInteger().value_or(0)},
                          {"answer_count", row["answers"]},
                          {"right_count", row["rights"]},
                          {"rank_total", row["places"].ToInteger().value_or(0)},
                          {"group_rank", row["grp"]}});
  }
  return Answer(rows);
}

Reply SaveClass(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value room = RoomOf(call);
  RequireTeacher(room, user);
  const Value& data = call["data"];
  Require(data.IsRecord(), Reason::BadArguments, "结算数据有误");
  Db().Atomically([&] {
    for (const auto& [key, result] : data.Fields()) {
      const auto student = result["user_id"].ToInteger();
      Require(student.has_value(), Reason::BadArguments, "结算数据有误");
      const Value average = result["person_average"];
      Db().Run(
          "INSERT OR REPLACE INTO classRoomResults(roomId, userId, rewardCount, grade, "
          "personAverage) VALUES (?, ?, ?, ?, ?)",
          {room["id"], *student, result["reward_count"].ToInteger().value_or(0),
           result["comment_score_final"].TextOr(), average.IsNumber() ? average : Value()});
    }
  });
  return Answer();
}

Reply StudentSettlement(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value room = RoomOf(call);
  const Value result = Db().Row("SELECT * FROM classRoomResults WHERE roomId = ? AND userId = ?",
                                {room["id"], user});
  Require(!result.IsNil(), Reason::NotFound, "本节课还没有结算");
  const Value record = Db().Row(
      "SELECT currentNode, totalNode FROM learnRecords WHERE userId = ? AND roomId = ? "
      "ORDER BY id DESC LIMIT 1",
      {user, room["id"]});
  const Value counts = Db().Row(
      "SELECT COUNT(*) AS answers, SUM(isRight = 1) AS rights FROM answers "
      "WHERE userId = ? AND roomId = ?",
      {user, room["id"]});
  const Value world =
      Db().Row("SELECT name FROM worlds WHERE wevoraProjectId = ?", {room["wevoraProjectId"]});
  return Answer(Record{
      {"answer_count", counts["answers"].ToInteger().value_or(0)},
      {"right_count", counts["rights"].ToInteger().value_or(0)},
      {"current_node", record["currentNode"].ToInteger().value_or(0)},
      {"total_node", record["totalNode"].ToInteger().value_or(0)},
      {"group_rank", Db().Cell("SELECT grp FROM classRoomGroups WHERE roomId = ? AND userId = ?",
                               {room["id"], user})},
      {"reward_num", result["rewardCount"]},
      {"comment_score_final", result["grade"]},
      {"poster_url", fmt::format("/assets/posters/room{}-{}.png", room["id"].ToString(), user)},
      {"class_room", Record{{"courseware", Record{{"name", world["name"].IsNil() ? room["roomName"]
                                                                                 : world["name"]},
                                                  {"description", room["roomName"]}}}}}});
}

Reply FreeList(const Call& call) {
  users::Caller(call);
  List rooms;
  for (const Value& row : Db().Rows(
           "SELECT r.*, (SELECT COUNT(*) FROM classRoomPresence p WHERE p.roomId = r.id) AS online "
           "FROM classRooms r WHERE r.personLimit IS NOT NULL ORDER BY r.classTime, r.id")) {
    rooms.push_back(Record{{"id", row["id"]},
                           {"is_show", row["isShow"]},
                           {"is_over", row["isOver"]},
                           {"class_time", row["classTime"]},
                           {"room_name", row["roomName"]},
                           {"match_code", row["matchCode"].ToInteger().value_or(0)},
                           {"online_num", row["online"]},
                           {"person_limit", row["personLimit"]},
                           {"is_binding", row["isBinding"]}});
  }
  return Answer(rooms);
}

/// The service knows who is in each room, and names each room's world copy as the multiplayer
/// network does: of the trial rooms only, whose codes the trial list gives to all. Any other
/// room's code reaches nobody outside it.
Reply WorldsPopulation(const Call& call) {
  users::Caller(call);
  Record worlds;
  for (const Value& row : Db().Rows(
           "SELECT r.wevoraProjectId, r.matchCode, COUNT(p.userId) AS online FROM classRooms r "
           "JOIN classRoomPresence p ON p.roomId = r.id WHERE r.personLimit IS NOT NULL "
           "GROUP BY r.id")) {
    worlds.Set(
        fmt::format(kWorldKey, row["wevoraProjectId"].ToString(), row["matchCode"].ToString()),
        row["online"]);
  }
  return Answer(worlds);
}

Reply TrialCourses(const Call& call) {
  users::Caller(call);
  List courses;
  for (const Value& row : Db().Rows("SELECT * FROM trialCourses ORDER BY startAt, id")) {
    courses.push_back(Record{{"start_at", row["startAt"]},
                             {"end_at", row["endAt"]},
                             {"qq", Record{{"url", row["qqUrl"]}}},
                             {"wechat", Record{{"image", row["wechatImage"]}}},
                             {"people", row["people"]},
                             {"updated_at", row["updatedAt"]}});
  }
  return Answer(Record{{"courses", courses}});
}

Reply UserProfile(const Call& call) {
  users::Caller(call);
  return Answer(users::PublicProfile(call.Integer("id")));
}

}  // namespace

void AddClassRooms(Router& router) {
  router.Add(kApi, {{"POST", "/class-room/store", Store},
                    {"GET", "/class-room/enter", Enter},
                    {"GET", "/class-room/get-group", Groups},
                    {"POST", "/class-room/group", Group},
                    {"POST", "/class-room/supplement", Supplement},
                    {"GET", "/class-room/get-info", Info},
                    {"POST", "/class-room/save-mode", SaveMode},
                    {"POST", "/class-room/save-status", SaveStatus},
                    {"POST", "/class-room/log", Log},
                    {"POST", "/class-room/save-duration", SaveDuration},
                    {"GET", "/class-room/broads", Broads},
                    {"POST", "/class-room/open-video", OpenVideo},
                    {"GET", "/class-room/video-info", VideoInfo},
                    {"POST", "/class-room/logout", Logout},
                    {"POST", "/class-room/click-over", ClickOver},
                    {"GET", "/class-room/class-over", ClassOver},
                    {"POST", "/class-room/save-class", SaveClass},
                    {"GET", "/class-room/student-settlement", StudentSettlement},
                    {"GET", "/class-room/free-list", FreeList},
                    {"GET", "/online/get-worlds-peo-num", WorldsPopulation},
                    {"GET", "/trial-live/courses", TrialCourses},
                    {"GET", "/users/profile/{id}", UserProfile}});
}

}  // namespace tovimar::local::lumiko::routes

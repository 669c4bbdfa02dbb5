/*
 * Keeps a user's gains and progress in course worlds. Some tables are logs that gain a row a
 * request (`exps`, `gameScores`, `userAwards`, `retainedLogs`); others hold one running row that
 * an upsert adds to or raises (`wallets`, `userProps`, `quizRounds`, `newYearTasks`). AwardUser
 * joins the two: it looks in the award log, pays into wallet and props, writes the log, then
 * raises levels. Times are stored as IsoTime text and compared as text, so whatever is compared
 * with `createdAt` must be made by IsoTime too.
 */
#include <cmath>
#include <cstdlib>

#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/data/Json.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Gateway.h"
#include "local/lumiko/Levels.h"
#include "local/lumiko/Skins.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// The game side of course worlds: experience, signed scores, awards (which fill the wallet),
// props, the last-one-standing quiz, owned items, new-year tasks and lead data.

namespace tovimar::local::lumiko::routes {
namespace {

/// How far a signed score's time may be from the service's.
constexpr std::int64_t kSignedWindow = 600;
// These two share their numbering with props: in an award, prop 1 or 2 goes to the wallet and
// other positive ids go to `userProps`.
constexpr std::int64_t kCoins = 1;
constexpr std::int64_t kVouchers = 2;

std::string Now() { return IsoTime(UnixTime()); }

/// As the client writes a field into the signed text: a number as "%.14g", a text as it is.
std::string Written(const Value& value) {
  // Fourteen significant digits and no trailing zeros: 95.0 gives "95", and a ten-digit timestamp
  // stays whole, without an exponent. Another format here would change the digest and refuse good
  // scores.
  if (const auto number = value.AsNumber()) return fmt::format("{:.14g}", *number);
  return value.TextOr();
}

/// The fields that are there, by name: game_id, score, timestamp; then the key.
std::string SigningText(const Value& body) {
  // With game 7, score 95 and time 1700000000 the text is
  // "game_id=7&score=95&timestamp=1700000000&secret=" and the key. An absent field is left out
  // with its "&". The order is part of the signature.
  std::string text;
  for (const std::string_view name : {"game_id", "score", "timestamp"}) {
    if (!body[name].IsNil()) text += fmt::format("{}={}&", name, Written(body[name]));
  }
  return text + "secret=" + Use<Gateway>().GetOptions().codingKey;
}

Reply AddExperience(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value exp = call.OptionalNumber("exp");
  // Read as optional so that a missing value gets this message. The request only logs the amount;
  // levels are raised in AwardUser.
  Require(!exp.IsNil(), Reason::BadArguments, "经验值不正确");
  Db().Insert("INSERT INTO exps(userId, gameId, exp, expType, createdAt) VALUES (?, ?, ?, ?, ?)",
              {user, call["game_id"].ToText(), exp, call["exp_type"], Now()});
  return Answer();
}

Reply SaveScore(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value& body = call.Body();
  const auto score = body["score"].ToNumber();
  const auto timestamp = body["timestamp"].AsInteger();
  // Infinity and NaN are kept out, as they would spoil the maximum in MaxScore. The check also
  // comes first because the lines below dereference both values.
  Require(score.has_value() && std::isfinite(*score) && timestamp.has_value(), Reason::BadArguments,
          "得分不正确");
  // The digest is compared in capitals, so a `sign` in small letters does not match.
  Require(text::ToUpper(digest::Md5(SigningText(body))) == body["sign"].TextOr(),
          Reason::BadArguments, "签名错误");
  // Counts in both directions: 600 seconds early or late still passes, 601 does not. It comes
  // after the signature, so only a rightly signed score is told that it expired.
  Require(std::llabs(*timestamp - UnixTime()) <= kSignedWindow, Reason::BadArguments, "签名已过期");
  Db().Insert(
      "INSERT INTO gameScores(userId, gameId, score, timestamp, createdAt) VALUES (?, ?, ?, ?, ?)",
      {user, body["game_id"].ToText(), *score, *timestamp, Now()});
  return Answer(Record{{"score", *score}});
}

Reply MaxScore(const Call& call) {
  const std::int64_t user = users::Caller(call);
  // SaveScore stores the game id as text, so the number is turned into text to match. Without
  // scores MAX gives nil, and the answer is an empty record rather than a score of 0.
  const Value best = Db().Cell("SELECT MAX(score) FROM gameScores WHERE userId = ? AND gameId = ?",
                               {user, std::to_string(call.Integer("id"))});
  return Answer(best.IsNil() ? Record() : Record{{"score", best}});
}

// `excluded` is the row that could not be inserted, so the new amount is added to the old: 50 and
// then 20 leave 70. The first payment creates the row.
void AddToWallet(std::int64_t user, std::int64_t currency, double amount) {
  Db().Run(
      "INSERT INTO wallets(userId, currencyId, amount) VALUES (?, ?, ?) "
      "ON CONFLICT(userId, currencyId) DO UPDATE SET amount = amount + excluded.amount",
      {user, currency, amount});
}

/// When the service's day began, by its clock, as the awards keep their times.
std::string StartOfToday() {
  // At 09:05:07 local time, 9 * 3600 + 5 * 60 + 7 = 32707 seconds are taken off.
  const std::int64_t now = UnixTime();
  const std::tm local = ToLocalTime(now);
  return IsoTime(now - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec));
}

/// The live lesson of the course in which the user is, if any: the room that he entered last and
/// has not left (as his play tokens have it, routes/Online.cpp), where its world is the course's.
Value LessonOfCourse(std::int64_t user, std::int64_t courseware) {
  // The inner query settles on one room before the joins. If that room's world is another course,
  // the result is nil; it does not fall back to an earlier room. Moving the LIMIT outside would
  // change that.
  return Db().Cell(
      "SELECT r.id FROM (SELECT roomId FROM classRoomPresence WHERE userId = ? "
      "ORDER BY rowid DESC LIMIT 1) p JOIN classRooms r ON r.id = p.roomId "
      "JOIN worlds w ON w.wevoraProjectId = r.wevoraProjectId WHERE w.id = ?",
      {user, courseware});
}

/// An award point gives its award to each user once a day, and once more in each live lesson of
/// its course that day: a client that asks for it at will gets nothing more, while a course played
/// again on a later day pays again, and so does the lesson of a pupil who ran the course himself.
Reply AwardUser(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t courseware = call.Integer("courseware_id");
  const std::int64_t sort = call.Integer("sort");
  const Value rule =
      Db().Row("SELECT * FROM awardRules WHERE coursewareId = ? AND sort = ?", {courseware, sort});
  Require(!rule.IsNil(), Reason::NotFound, "没有这个奖励点");
  const Value room = LessonOfCourse(user, courseware);
  // `IS` is needed since the room may be nil: `= NULL` is never true, so an award outside a lesson
  // would never be found and would be paid at each request. A pupil who ran the course alone in
  // the morning has a row with NULL; in room 12 that afternoon he is paid once more, and then
  // refused in both cases until the next day.
  Require(!Db().Has("SELECT 1 FROM userAwards WHERE userId = ? AND coursewareId = ? AND sort = ? "
                    "AND roomId IS ? AND createdAt >= ?",
                    {user, courseware, sort, room, StartOfToday()}),
          Reason::Taken, "这个奖励今天已经领过了");
  // A rule with no props, or with text that does not decode, gives an empty list: the experience
  // is still awarded.
  Value props = json::Decode(rule["props"].TextOr("[]")).ValueOr(List());
  for (Value& prop : props.MutableList()) {
    // A prop names its picture by path on this service; the client is given the whole address.
    const std::string icon = prop["prop_icon_url"].TextOr();
    if (icon.starts_with('/')) prop.MutableRecord().Set("prop_icon_url", AddressOf(call, icon));
  }
  // A prop without a positive id is shown to the client but credited nowhere, and a missing number
  // counts as 0.
  for (const Value& prop : props.Items()) {
    const std::int64_t id = prop["prop_id"].AsInteger().value_or(0);
    const double amount = prop["prop_num"].ToNumber().value_or(0);
    if (id == kCoins || id == kVouchers) {
      AddToWallet(user, id, amount);
    } else if (id > 0) {
      Db().Run(
          "INSERT INTO userProps(userId, propId, num) VALUES (?, ?, ?) "
          "ON CONFLICT(userId, propId) DO UPDATE SET num = num + excluded.num",
          {user, id, amount});
    }
  }
  // This row is what the check above looks for. It must carry the same room value, nil included,
  // or the next request would be paid again.
  Db().Insert(
      "INSERT INTO userAwards(userId, coursewareId, sort, roomId, createdAt) VALUES (?, ?, ?, ?, "
      "?)",
      {user, courseware, sort, room, Now()});
  const std::int64_t totalExp = rule["totalExp"].ToInteger().value_or(0);
  const std::int64_t subjectExp = rule["subjectExp"].ToInteger().value_or(0);
  const Record total = levels::Add(user, levels::kTotal, totalExp);
  // A subject that has no level type gets an empty record, and its experience is added to no
  // level; the total is raised regardless.
  const auto subject = levels::TypeOfSubject(rule["subjectName"].TextOr());
  const Record subjectLevel = subject ? levels::Add(user, *subject, subjectExp) : Record{};
  // `total_exp` and `subject_exp` are what this award gives, not the user's sums.
  return Answer(Record{{"total_exp", rule["totalExp"]},
                       {"subject_exp", rule["subjectExp"]},
                       {"total_exp_name", "总经验"},
                       {"subject_exp_name", rule["subjectName"].TextOr() + "经验"},
                       {"subject_name", rule["subjectName"]},
                       {"props", props},
                       {"total_level_info", total},
                       {"subject_level_info", subjectLevel}});
}

Reply PickProp(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t num = call.Integer("prop_num");
  // A negative number would lower the holding through the addition below.
  Require(num > 0, Reason::BadArguments, "数量不正确");
  Db().Run(
      "INSERT INTO userProps(userId, propId, num) VALUES (?, ?, ?) "
      "ON CONFLICT(userId, propId) DO UPDATE SET num = num + excluded.num",
      {user, call.Integer("prop_id"), num});
  // `prop_num` is the number just picked up, not the number now held.
  return Answer(Record{{"prop_id", call.Integer("prop_id")}, {"prop_num", num}});
}

Reply ConsumeProp(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t num = call.Integer("prop_num");
  const Value held = Db().Cell("SELECT num FROM userProps WHERE userId = ? AND propId = ?",
                               {user, call.Integer("prop_id")});
  // A prop never held counts as 0. Of 5 held, 5 may be consumed, leaving a row with 0, and 6 may
  // not. The test for a positive number matters as well, since subtracting a negative one would
  // add props.
  Require(num > 0 && held.ToInteger().value_or(0) >= num, Reason::BadArguments, "道具不足");
  Db().Run("UPDATE userProps SET num = num - ? WHERE userId = ? AND propId = ?",
           {num, user, call.Integer("prop_id")});
  return Answer();
}

Reply QuizQuestions(const Call& call) {
  users::Caller(call);
  List questions;
  // Only questions marked `custom` take part, and the answers are not sent along.
  for (const Value& row : Db().Rows("SELECT id, content, options FROM questions WHERE custom = 1 "
                                    "ORDER BY id")) {
    questions.emplace_back(Record{{"id", row["id"]},
                                  {"content", row["content"]},
                                  {"options", json::Decode(row["options"].TextOr()).ValueOr({})}});
  }
  return Answer(Record{{"questions", std::move(questions)}});
}

Reply QuizRounds(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value row = Db().Row("SELECT * FROM quizRounds WHERE userId = ?", {user});
  return Answer(Record{{"rounds", row.IsNil() ? Value(0) : row["rounds"]},
                       {"date", row["date"]},
                       {"question_round", row["questionRound"]}});
}

Reply SaveQuizRounds(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t rounds = call.Integer("rounds");
  // The best count of rounds is kept while the other two fields follow the latest request: 3 saved
  // after 5 leaves 5 with the new date. The answer repeats the number sent, so the stored best has
  // to be read through QuizRounds.
  Db().Run(
      "INSERT INTO quizRounds(userId, rounds, date, questionRound) VALUES (?, ?, ?, ?) "
      "ON CONFLICT(userId) DO UPDATE SET rounds = MAX(rounds, excluded.rounds), "
      "date = excluded.date, questionRound = excluded.questionRound",
      {user, rounds, call["date"], call["question_round"]});
  return Answer(Record{{"rounds", rounds}});
}

Reply QuizSignUp(const Call& call) {
  const std::int64_t user = users::Caller(call);
  // Signing up again is ignored where a unique key already holds the user, and the answer is the
  // same.
  Db().Run("INSERT OR IGNORE INTO quizSignUps(userId, createdAt) VALUES (?, ?)", {user, Now()});
  return Answer(Record{{"signed_up", true}});
}

Reply ItemIsOwned(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const bool owned = Db().Has("SELECT 1 FROM userItems WHERE userId = ? AND itemId = ?",
                              {user, call.Integer("item_id")});
  return Answer(Record{{"is_owned", owned}});
}

Reply NewYearTasks(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value index = Db().Cell("SELECT taskIndex FROM newYearTasks WHERE userId = ?", {user});
  // A user who has finished no task has no row and is given index 0.
  return Answer(Record{{"task_index", index.IsNil() ? Value(0) : index}});
}

Reply FinishNewYearTask(const Call& call) {
  const std::int64_t user = users::Caller(call);
  // The index only goes up: reporting task 2 after task 4 leaves 4, so a late or repeated request
  // cannot undo progress.
  Db().Run(
      "INSERT INTO newYearTasks(userId, taskIndex) VALUES (?, ?) "
      "ON CONFLICT(userId) DO UPDATE SET taskIndex = MAX(taskIndex, excluded.taskIndex)",
      {user, call.Integer("task_index")});
  return Answer();
}

Reply SaveRetained(const Call& call) {
  const std::int64_t user = users::Caller(call);
  // Age, user name and courseware are kept as text, whatever type the client sends them in.
  Db().Insert(
      "INSERT INTO retainedLogs(userId, mobile, age, username, coursewareId, createdAt) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      {user, call.Text("mobile"), call["age"].ToText(), call["username"].ToText(),
       call["courseware_id"].ToText(), Now()});
  return Answer();
}

}  // namespace

void AddGame(Router& router) {
  router.Add(kApi, {{"POST", "/users/exps", AddExperience},
                    {"POST", "/game-scores", SaveScore},
                    {"GET", "/game-scores/max/{id}", MaxScore},
                    {"POST", "/user-awards", AwardUser},
                    {"POST", "/user-props/pick", PickProp},
                    {"PUT", "/user-props/consume", ConsumeProp},
                    {"GET", "/custom-questions/show", QuizQuestions},
                    {"GET", "/custom-questions/get-user-rounds", QuizRounds},
                    {"POST", "/custom-questions/save-user-rounds", SaveQuizRounds},
                    {"GET", "/custom-questions/user-sign-up", QuizSignUp},
                    {"GET", "/items/is-own", ItemIsOwned},
                    {"GET", "/new-year-tasks", NewYearTasks},
                    {"POST", "/new-year-tasks", FinishNewYearTask},
                    {"POST", "/retained-logs", SaveRetained}});
}

}  // namespace tovimar::local::lumiko::routes

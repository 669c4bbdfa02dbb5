/*
 * Reads questions and coursewares by id, and writes down what a user does with them. Answers,
 * learn records and behaviours are only ever appended, one row a request, while a room pass is one
 * row for each user and room. PassRoom fills `roomPasses` and GroupRank counts it; the visitors,
 * groups and rooms that they depend on are only read here. Free-form values such as positions and
 * options lie in the tables as JSON text, and Decoded turns them back before they are sent.
 */
#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// Questions and coursewares as course worlds read them, and what a user does in them: answers,
// learn records and behaviours, and the passes of a live classroom with their group ranking.

namespace tovimar::local::lumiko::routes {
namespace {

// A column without text is decoded as "null", and text that does not decode gives an empty Value,
// so a bad row cannot fail the whole request.
Value Decoded(const Value& text) { return json::Decode(text.TextOr("null")).ValueOr({}); }

// Maps column names to those the client reads. `options` is sent as decoded data; passed on as
// stored it would reach the client as a string.
Value Question(const Value& row) {
  return Record{{"id", row["id"]},
                {"content", row["content"]},
                {"answer", row["answer"]},
                {"answer_analysis", row["answerAnalysis"]},
                {"answer_tips", row["answerTips"]},
                {"knowledge", row["knowledge"]},
                {"options", Decoded(row["options"])}};
}

Reply QuestionById(const Call& call) {
  users::Caller(call);
  const Value row = Db().Row("SELECT * FROM questions WHERE id = ?", {call.Integer("id")});
  Require(!row.IsNil(), Reason::NotFound, "题目不存在");
  return Answer(Question(row));
}

Reply QuestionsByIds(const Call& call) {
  users::Caller(call);
  List found;
  // For "3,9,4" the questions come in that order. An id without a question is left out, so the
  // answer may be shorter than the request and must be matched by `id`; a part that is not a
  // number fails the whole request.
  for (const std::string& id : text::Words(call.Text("id"), ",")) {
    const auto number = text::ParseInteger(id);
    Require(number.has_value(), Reason::BadArguments, "题号不正确");
    const Value row = Db().Row("SELECT * FROM questions WHERE id = ?", {*number});
    if (!row.IsNil()) found.push_back(Question(row));
  }
  return Answer(found);
}

/// Whether the user entered the room, or opened it.
bool IsOfRoom(std::int64_t room, std::int64_t user) {
  // Two lookups, because the one who opened the room need not have a visitor row. SubmitAnswer and
  // PassRoom both let people in by this.
  return Db().Has("SELECT 1 FROM classRoomVisitors WHERE roomId = ? AND userId = ?",
                  {room, user}) ||
         Db().Has("SELECT 1 FROM classRooms WHERE id = ? AND openUserId = ?", {room, user});
}

/// An answer given in a room counts among the room's answers, so it must be of one of its people.
Reply SubmitAnswer(const Call& call) {
  const std::int64_t user = users::Caller(call);
  // Nil means an answer given outside a room. It is tested first below, so the integer is taken
  // only when there is one.
  const Value room = call.OptionalInteger("room_id");
  Require(room.IsNil() || IsOfRoom(*room.AsInteger(), user), Reason::NotAllowed, "你不在这个教室");
  // Each submission is a new row, so answering a question twice leaves two. Optional fields that
  // were not sent are stored as nil.
  Db().Insert(
      "INSERT INTO answers(userId, coursewareId, questionId, isRight, duration, isTeam, node, "
      "roomId, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {user, call.OptionalInteger("courseware_id"), call.Integer("question_id"),
       call.Integer("is_right"), call.OptionalNumber("answer_duration"),
       call.OptionalInteger("is_team"), call.OptionalInteger("node"), room, IsoTime(UnixTime())});
  return Answer();
}

Reply CoursewareById(const Call& call) {
  users::Caller(call);
  const Value row = Db().Row("SELECT * FROM coursewares WHERE id = ?", {call.Integer("id")});
  Require(!row.IsNil(), Reason::NotFound, "课件不存在");
  return Answer(Record{{"id", row["id"]},
                       {"name", row["name"]},
                       {"description", row["description"]},
                       {"course_unit", row["courseUnit"]},
                       {"course_id", row["courseId"]},
                       {"course_unit_id", row["courseUnitId"]}});
}

Reply SaveLearnRecord(const Call& call) {
  const std::int64_t user = users::Caller(call);
  // The position is kept as the client shaped it. When there is none the column stays NULL;
  // encoded, a nil would become the text "null", and LastLearnRecord could no longer tell that
  // nothing was saved.
  const Value& position = call.Body()["world_position"];
  Db().Insert(
      "INSERT INTO learnRecords(userId, coursewareId, category, currentNode, totalNode, roomId, "
      "position, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {user, call.Integer("courseware_id"), call.OptionalInteger("category"),
       call.OptionalInteger("current_node"), call.OptionalInteger("total_node"),
       call.OptionalInteger("room_id"), position.IsNil() ? Value() : json::Encode(position),
       IsoTime(UnixTime())});
  return Answer();
}

Reply LastLearnRecord(const Call& call) {
  const std::int64_t user = users::Caller(call);
  // The {id} of the route is the courseware's. The newest record is the one with the highest id,
  // which also settles two records saved within the same second.
  const Value row = Db().Row(
      "SELECT * FROM learnRecords WHERE userId = ? AND coursewareId = ? ORDER BY id DESC LIMIT 1",
      {user, call.Integer("id")});
  Require(!row.IsNil(), Reason::NotFound, "没有学习记录");
  Record record{{"category", row["category"]},
                {"room_id", row["roomId"].IsNil() ? Value(0) : row["roomId"]},
                {"current_node", row["currentNode"]},
                {"total_node", row["totalNode"]}};
  // The key is left out altogether when no position was saved.
  if (!row["position"].IsNil()) record.Set("world_position", Decoded(row["position"]));
  return Answer(record);
}

// The action and the type are required, the courseware and the position are not. The position is
// stored as in SaveLearnRecord, with NULL for none.
Reply SaveBehavior(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value& position = call.Body()["position"];
  Db().Insert(
      "INSERT INTO behaviors(userId, coursewareId, action, type, position, createdAt) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      {user, call.OptionalInteger("courseware_id"), call.Integer("behavior_action"),
       call.Integer("behavior_type"), position.IsNil() ? Value() : json::Encode(position),
       IsoTime(UnixTime())});
  return Answer();
}

/// A pass is of one who entered the room, and counts for the group that the room put him in,
/// whatever group a client names.
Reply PassRoom(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t room = call.Integer("room_id");
  // Asked before membership, so that a wrong room number is told apart from a room that the user
  // is not in.
  Require(Db().Has("SELECT 1 FROM classRooms WHERE id = ?", {room}), Reason::NotFound,
          "教室不存在");
  Require(IsOfRoom(room, user), Reason::NotAllowed, "你不在这个教室");
  // Nil when the room has put him in no group; the pass is recorded all the same, without a group.
  const Value group =
      Db().Cell("SELECT grp FROM classRoomGroups WHERE roomId = ? AND userId = ?", {room, user});
  // Passing again adds no row, so a user counts once in his group's passes. Only the group is
  // brought up to date, and `createdAt` keeps the time of the first pass.
  Db().Run(
      "INSERT INTO roomPasses(roomId, userId, grp, createdAt) VALUES (?, ?, ?, ?) "
      "ON CONFLICT(roomId, userId) DO UPDATE SET grp = excluded.grp",
      {room, user, group, IsoTime(UnixTime())});
  return Answer();
}

/// A group's place among the room's groups by the number of its passes, from 1; 0 without passes.
Reply GroupRank(const Call& call) {
  users::Caller(call);
  const std::int64_t room = call.Integer("room_id");
  // Ties go by group number, which keeps places steady between calls. With 5 passes for group 2
  // and 3 each for groups 1 and 3, the order is 2, 1, 3, and group 3 has rank 3. Groups without a
  // pass are not in the list, nor in the `groups` count of the answer.
  const List groups = Db().Rows(
      "SELECT grp, COUNT(*) AS passes FROM roomPasses WHERE roomId = ? GROUP BY grp "
      "ORDER BY passes DESC, grp",
      {room});
  std::int64_t rank = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // The test for `group` is needed: passes without a group form a row whose `grp` has no
    // integer, and a missing argument would compare equal to it and be given its rank.
    if (call.Has("group") && groups[i]["grp"].ToInteger() == call["group"].ToInteger()) {
      rank = static_cast<std::int64_t>(i) + 1;
    }
  }
  return Answer(Record{{"group_rank", rank}, {"groups", static_cast<std::int64_t>(groups.size())}});
}

}  // namespace

void AddCourses(Router& router) {
  router.Add(kApi, {{"GET", "/questions/{id}", QuestionById},
                    {"GET", "/questions", QuestionsByIds},
                    {"POST", "/answers", SubmitAnswer},
                    {"GET", "/coursewares/{id}", CoursewareById},
                    {"POST", "/learn-records", SaveLearnRecord},
                    {"GET", "/learn-records/last/{id}", LastLearnRecord},
                    {"POST", "/behaviors", SaveBehavior},
                    {"POST", "/class-room/pass", PassRoom},
                    {"GET", "/class-room/get-rank", GroupRank}});
}

}  // namespace tovimar::local::lumiko::routes

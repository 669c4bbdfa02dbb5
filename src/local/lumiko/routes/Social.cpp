#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// What one user may learn of or say about another: the home world that a visitor may enter, and
// reports of chat messages, which are kept for the staff.

namespace tovimar::local::lumiko::routes {
namespace {

/// A user who has never used the home area has no row; the answer then holds an empty id.
Reply HouseOfUser(const Call& call) {
  users::Caller(call);
  const std::int64_t owner = call.Integer("id");
  const Value row = Db().Row("SELECT id, isOpen FROM houses WHERE userId = ?", {owner});
  if (row.IsNil()) return Answer(Record{{"id", ""}, {"user_id", owner}, {"is_open", 0}});
  return Answer(Record{{"id", row["id"]}, {"user_id", owner}, {"is_open", row["isOpen"]}});
}

Reply ChatReport(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t reported = call.Integer("user_id");
  Require(reported > 0, Reason::BadArguments, "举报的用户不存在");
  Require(reported != user, Reason::BadArguments, "不能举报自己");
  Db().Insert(
      "INSERT INTO chatReports(userId, reportedId, contents, createdAt) VALUES (?, ?, ?, ?)",
      {user, reported, call.Text("report_contents"), IsoTime(UnixTime())});
  return Answer();
}

}  // namespace

void AddSocial(Router& router) {
  router.Add(kApi,
             {{"GET", "/house/user/{id}", HouseOfUser}, {"POST", "/chat/chat-report", ChatReport}});
}

}  // namespace tovimar::local::lumiko::routes

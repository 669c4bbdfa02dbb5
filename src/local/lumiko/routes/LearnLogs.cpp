#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// How long a user stayed in a course world or a house: one log for each visit.

namespace tovimar::local::lumiko::routes {
namespace {

Reply CoursewareLog(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Db().Insert(
      "INSERT INTO learnLogs(userId, kind, subjectId, templateId, entryAt, leaveAt, createdAt) "
      "VALUES (?, 'courseware', ?, NULL, ?, ?, ?)",
      {user, call.Integer("courseware_id"), call.Text("entry_at"), call.Text("leave_at"),
       IsoTime(UnixTime())});
  return Answer();
}

Reply HouseLog(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Db().Insert(
      "INSERT INTO learnLogs(userId, kind, subjectId, templateId, entryAt, leaveAt, createdAt) "
      "VALUES (?, 'house', ?, ?, ?, ?, ?)",
      {user, call.Integer("user_house_id"), call.Integer("template_id"), call.Text("entry_at"),
       call.Text("leave_at"), IsoTime(UnixTime())});
  return Answer();
}

}  // namespace

void AddLearnLogs(Router& router) {
  router.Add(kApi, {{"POST", "/courseware-learn-log", CoursewareLog},
                    {"POST", "/house-learn-log", HouseLog}});
}

}  // namespace tovimar::local::lumiko::routes

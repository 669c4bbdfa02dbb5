#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// The course worlds, each the online platform's project of that id with the address of its
// archive. The entry course is the one marked `courseEntry`.

namespace tovimar::local::lumiko::routes {
namespace {

Record World(const Value& row) {
  return {{"id", row["id"]},
          {"wevora_project_id", row["wevoraProjectId"]},
          {"name", row["name"]},
          {"world", row["world"]}};
}

Reply ByWevoraId(const Call& call) {
  users::Caller(call);
  const Value row =
      Db().Row("SELECT * FROM worlds WHERE wevoraProjectId = ?", {call.Integer("id")});
  Require(!row.IsNil(), Reason::NotFound, "世界不存在");
  return Answer(World(row));
}

Reply CourseEntry(const Call& call) {
  users::Caller(call);
  const Value row = Db().Row("SELECT * FROM worlds WHERE courseEntry = 1 ORDER BY id LIMIT 1");
  Require(!row.IsNil(), Reason::NotFound, "没有入门课程");
  return Answer(World(row));
}

/// A stay in a course world, which the client reports when it leaves.
Reply LearnLog(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t duration = call.Integer("duration");
  Require(duration >= 0, Reason::BadArguments, "时长无效");
  Db().Insert(
      "INSERT INTO learnLogs(userId, wevoraProjectId, coursewareId, duration, createdAt) "
      "VALUES (?, ?, ?, ?, ?)",
      {user, call.Integer("wevora_project_id"), call.Integer("courseware_id"), duration,
       IsoTime(UnixTime())});
  return Answer();
}

}  // namespace

void AddWorlds(Router& router) {
  router.Add(kApi, {{"GET", "/worlds/wevora/{id}", ByWevoraId},
                    {"GET", "/worlds/course-entry", CourseEntry},
                    {"POST", "/courseware-learn-log", LearnLog}});
}

}  // namespace tovimar::local::lumiko::routes

#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// The course worlds, each the online platform's project of that id with the address of its
// archive. The entry course is the one marked `courseEntry`.

namespace tovimar::local::lumiko::routes {
namespace {

Record World(const Value& row) {
  return {{"id", row["id"]},
          {"wevora_project_id", row["wevoraProjectId"]},
          {"name", row["name"]},
          {"category", row["category"]},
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

}  // namespace

void AddWorlds(Router& router) {
  router.Add(kApi, {{"GET", "/worlds/wevora/{id}", ByWevoraId},
                    {"GET", "/worlds/course-entry", CourseEntry}});
}

}  // namespace tovimar::local::lumiko::routes

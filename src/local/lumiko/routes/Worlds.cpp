#include "local/lumiko/Answers.h"
#include "local/lumiko/ExampleWorlds.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// The course worlds, each the online platform's project of that id with the address of its
// archive. The entry course is the one marked `courseEntry`. An address that is a path is on this
// service, as the example worlds' are.

namespace tovimar::local::lumiko::routes {
namespace {

Record World(const Call& call, const Value& row) {
  const std::string address = row["world"].TextOr();
  return {{"id", row["id"]},
          {"wevora_project_id", row["wevoraProjectId"]},
          {"name", row["name"]},
          {"category", row["category"]},
          {"world", address.starts_with('/') ? AddressOf(call, address) : address}};
}

Reply ByWevoraId(const Call& call) {
  users::Caller(call);
  const Value row =
      Db().Row("SELECT * FROM worlds WHERE wevoraProjectId = ?", {call.Integer("id")});
  Require(!row.IsNil(), Reason::NotFound, "世界不存在");
  return Answer(World(call, row));
}

Reply CourseEntry(const Call& call) {
  users::Caller(call);
  const Value row = Db().Row("SELECT * FROM worlds WHERE courseEntry = 1 ORDER BY id LIMIT 1");
  Require(!row.IsNil(), Reason::NotFound, "没有入门课程");
  return Answer(World(call, row));
}

Reply ExampleWorld(const Call& call) {
  const Value row = Db().Row(
      "SELECT name FROM worlds WHERE wevoraProjectId = ? AND world = ?",
      {call.Integer("id"), fmt::format("{}{}.zip", kExampleWorldPath, call.Integer("id"))});
  Require(!row.IsNil(), Reason::NotFound, "世界不存在");
  return Reply::Text(200, OneFolderWorld(row["name"].TextOr()), "application/zip");
}

}  // namespace

void AddWorlds(Router& router) {
  router.Add(kApi, {{"GET", "/worlds/wevora/{id}", ByWevoraId},
                    {"GET", "/worlds/course-entry", CourseEntry}});
  router.Add("", {{"GET", "/worlds/example/{id}.zip", ExampleWorld}});
}

}  // namespace tovimar::local::lumiko::routes

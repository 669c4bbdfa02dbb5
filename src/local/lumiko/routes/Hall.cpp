#include <algorithm>

#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// The online hall: worlds that users made and shared, listed page by page, by category or by a
// word of their name, each visit counted.

namespace tovimar::local::lumiko::routes {
namespace {

constexpr std::int64_t kPerPage = 12;
constexpr std::int64_t kMostPerPage = 50;
/// So that no offset overflows.
constexpr std::int64_t kLastPage = 1'000'000;

Record World(const Value& row) {
  return Record{{"id", row["id"]},
                {"name", row["name"]},
                {"description", row["description"]},
                {"category", row["category"]},
                {"cover_url", row["coverUrl"]},
                {"visits", row["visits"]},
                {"created_at", row["createdAt"]},
                {"user", Record{{"id", row["userId"]}, {"nickname", row["nickname"]}}},
                {"upload_file", Record{{"file_url", row["fileUrl"]}}}};
}

constexpr char kColumns[] =
    "SELECT w.*, u.nickname FROM ugcWorlds w LEFT JOIN users u ON u.id = w.userId ";

Reply Worlds(const Call& call) {
  users::Caller(call);
  std::string where = "WHERE 1 = 1";
  List arguments;
  if (call.Has("category")) {
    where += " AND w.category = ?";
    arguments.emplace_back(call.Integer("category"));
  }
  if (call.Has("keyword")) {
    where += " AND instr(w.name, ?) > 0";
    arguments.emplace_back(call.Text("keyword"));
  }
  const std::int64_t total =
      Db().Cell("SELECT COUNT(*) FROM ugcWorlds w " + where, arguments).AsInteger().value_or(0);
  const std::int64_t perPage =
      call.Has("per_page") ? std::clamp<std::int64_t>(call.Integer("per_page"), 1, kMostPerPage)
                           : kPerPage;
  const std::int64_t page =
      std::clamp<std::int64_t>(call["page"].ToInteger().value_or(1), 1, kLastPage);
  List paged = arguments;
  paged.emplace_back(perPage);
  paged.emplace_back((page - 1) * perPage);
  List worlds;
  for (const Value& row :
       Db().Rows(std::string(kColumns) + where + " ORDER BY w.id DESC LIMIT ? OFFSET ?", paged))
    worlds.emplace_back(World(row));
  const std::int64_t last = std::max<std::int64_t>((total + perPage - 1) / perPage, 1);
  return Reply::Json(200, Record{{"code", 200},
                                 {"message", "success"},
                                 {"data", worlds},
                                 {"pages", Record{{"current_page", page},
                                                  {"per_page", perPage},
                                                  {"total", total},
                                                  {"last_page", last}}}});
}

Reply Show(const Call& call) {
  users::Caller(call);
  const std::int64_t id = call.Integer("ugc_id");
  const Value row = Db().Row(std::string(kColumns) + "WHERE w.id = ?", {id});
  Require(!row.IsNil(), Reason::NotFound, "房间不存在");
  Db().Run("UPDATE ugcWorlds SET visits = visits + 1 WHERE id = ?", {id});
  return Answer(World(row));
}

}  // namespace

void AddHall(Router& router) {
  router.Add(kApi, {{"GET", "/new-ugc/list", Worlds}, {"GET", "/new-ugc/show", Show}});
}

}  // namespace tovimar::local::lumiko::routes

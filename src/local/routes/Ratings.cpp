#include <ctime>

#include "engine/runtime/Time.h"
#include "local/routes/Routes.h"
#include "local/state/Projects.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

/// Who gives a rating, a star or a favourite mark, and to which project.
struct Opinion {
  std::int64_t projectId = 0;
  std::int64_t userId = 0;

  static Opinion Of(const Call& call, std::string_view argument) {
    const User user = call.Caller();
    const Project project = Project::WithId(call.Integer(argument));
    project.RequireReader(user);
    return {project.id, user.id};
  }
};

Reply Counted(const List& rows) { return Ok(Record{{"count", rows.size()}, {"rows", rows}}); }

List RatesOf(const Opinion& opinion) {
  return Db().Rows("SELECT * FROM rates WHERE projectId = ? AND userId = ?",
                   {opinion.projectId, opinion.userId});
}

Reply ReadRates(const Call& call) { return Ok(RatesOf(Opinion::Of(call, "projectId"))); }

/// POST gives the first rating and PUT changes it.
Reply Rate(const Call& call) {
  const Opinion opinion = Opinion::Of(call, "projectId");
  const std::int64_t rate = call.Integer("rate");
  Require(rate >= 0 && rate <= 100, Reason::BadArguments, "参数错误：rate");
  if (call.Request().method == "POST") {
    Require(RatesOf(opinion).empty(), Reason::Taken, "您已经评过分");
  } else {
    Require(!RatesOf(opinion).empty(), Reason::NotFound, "您还没有评过分");
  }
  return Ok(
      Db().Row("INSERT INTO rates(projectId, userId, rate) VALUES(?, ?, ?) "
               "ON CONFLICT DO UPDATE SET rate = excluded.rate RETURNING *",
               {opinion.projectId, opinion.userId, rate}));
}

/// When the local day "2024-03-15" began; empty for any other text.
std::string StartOfDay(const std::string& date) {
  std::tm day{};
  if (!strptime(date.c_str(), "%Y-%m-%d", &day)) return {};
  return IsoTime(FromLocalTime(day));
}

/// One star a day.
Reply Star(const Call& call) {
  const Opinion opinion = Opinion::Of(call, "id");
  const std::string today = StartOfDay(FormatTime("%Y-%m-%d", ToLocalTime(Here().Seconds())));
  Require(!Db().Has("SELECT 1 FROM stars WHERE projectId = ? AND userId = ? AND createdAt >= ?",
                    {opinion.projectId, opinion.userId, today}),
          Reason::Taken, "今天已经点过赞");
  Db().Run("INSERT INTO stars(projectId, userId, createdAt) VALUES(?, ?, ?)",
           {opinion.projectId, opinion.userId, Here().Timestamp()});
  return Done();
}

Reply SearchStars(const Call& call) {
  return Counted(Db().Rows(
      "SELECT * FROM stars WHERE userId = ? AND projectId IN (SELECT value FROM json_each(?)) "
      "AND createdAt >= ?",
      {call.Caller().id, call.Choices("projectId"),
       StartOfDay(call["createdAt"]["$gt"].TextOr())}));
}

Reply Favour(const Call& call) {
  const Opinion opinion = Opinion::Of(call, "objectId");
  Db().Run("INSERT OR IGNORE INTO favorites(projectId, userId) VALUES(?, ?)",
           {opinion.projectId, opinion.userId});
  return Done();
}

Reply Unfavour(const Call& call) {
  Db().Run("DELETE FROM favorites WHERE userId = ? AND projectId = ?",
           {call.Caller().id, call.Integer("objectId")});
  return Done();
}

Reply SearchFavourites(const Call& call) {
  return Counted(
      Db().Rows("SELECT id, userId, projectId AS objectId, ? AS objectType FROM favorites "
                "WHERE userId = ? AND projectId IN (SELECT value FROM json_each(?))",
                {Project::kObjectType, call.Caller().id, call.Choices("objectId")}));
}

}  // namespace

void AddRatings(Router& router) {
  router.Add(kCoreApi, {
                           {"GET", "/projectRates", ReadRates},
                           {"POST", "/projectRates", Rate},
                           {"PUT", "/projectRates/{projectId}", Rate},
                           {"POST", "/projects/{id}/star", Star},
                           {"POST", "/projectStars/search", SearchStars},
                           {"POST", "/favorites", Favour},
                           {"DELETE", "/favorites", Unfavour},
                           {"POST", "/favorites/search", SearchFavourites},
                       });
}

}  // namespace tovimar::local::routes

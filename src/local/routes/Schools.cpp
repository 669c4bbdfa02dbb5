#include "local/state/Schools.h"

#include "local/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

constexpr int kUnderReview = 0;

Reply Regions(const Call&) { return Ok(Db().Rows("SELECT * FROM regions ORDER BY id")); }

/// A region takes in those below it.
Reply Search(const Call& call) {
  const Page page = Page::Of(call);
  List rows = Db().Rows(R"(
      WITH RECURSIVE within(id) AS (
        VALUES(?1) UNION SELECT r.id FROM regions r JOIN within w ON r.parentId = w.id)
      SELECT id FROM schools
      WHERE (?1 = 0 OR regionId IN within) AND id = coalesce(?2, id) AND ?3 IN ('', type)
        AND instr(name, ?4) > 0
      ORDER BY id LIMIT ?5 OFFSET ?6)",
                        {call["regionId"].ToInteger().value_or(0), call["id"].ToInteger(),
                         call["type"].TextOr(), call["name"].TextOr(), page.limit, page.offset});
  for (Value& row : rows) row = schools::Find(row["id"]);
  return Ok(Record{{"count", rows.size()}, {"rows", rows}});
}

Reply Classes(const Call& call) {
  return Ok(
      Db().Rows("SELECT * FROM classes WHERE schoolId = ? ORDER BY id", {call.Integer("id")}));
}

Reply MySchool(const Call& call) { return Ok(accounts::Profile(call.Caller())["school"].Fields()); }

Reply Join(const User& user, const Value& schoolId) {
  const Value school = schools::Find(schoolId);
  Require(!school.IsNil(), Reason::NotFound, "学校不存在");
  Db().Run("UPDATE users SET schoolId = ?1, classId = NULL WHERE id = ?2 AND schoolId IS NOT ?1",
           {schoolId, user.id});
  return Ok(school);
}

Reply ChangeSchool(const Call& call) {
  const User user = call.Caller();
  return Join(user, call.Integer("schoolId"));
}

/// The user joins the new school while it waits for review.
Reply RegisterSchool(const Call& call) {
  const User user = call.Caller();
  const std::string name = call.Text("name");
  const std::int64_t regionId = call.Integer("regionId");
  Require(Db().Has("SELECT 1 FROM regions WHERE id = ?", {regionId}), Reason::BadArguments,
          "地区不存在");
  Require(!Db().Has("SELECT 1 FROM schools WHERE name = ? AND regionId = ?", {name, regionId}),
          Reason::Taken, "学校已存在");
  return Join(user,
              Db().Insert("INSERT INTO schools(name, type, regionId, status) VALUES(?, ?, ?, ?)",
                          {name, call.Text("type"), regionId, kUnderReview}));
}

}  // namespace

void AddSchools(Router& router) {
  router.Add(kCoreApi, {
                           {"GET", "/regions", Regions},
                           {"GET", "/schools", Search},
                           {"GET", "/schools/{id}/classes", Classes},
                           {"GET", "/users/school", MySchool},
                           {"PUT", "/users/school", ChangeSchool},
                           {"POST", "/users/school/register", RegisterSchool},
                       });
}

}  // namespace tovimar::local::routes

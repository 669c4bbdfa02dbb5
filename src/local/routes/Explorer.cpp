/*
 * Answers the project lists of the explorer. A handler gives catalogue::Find a condition, its
 * values and an order, and gets back the matching projects; Summaries then cuts out the requested
 * page. Totals are taken from the full result, so they do not change with the page.
 */
#include <algorithm>

#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "local/routes/Routes.h"
#include "local/state/Catalogue.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

using catalogue::Order;

List Summaries(const Call& call, const std::vector<Project>& projects) {
  const Page page = Page::Of(call);
  List rows;
  const std::size_t from = std::min<std::size_t>(page.offset, projects.size());
  // Clamped on both sides: of 25 projects, offset 20 with limit 10 gives rows 20 to 24, and offset
  // 40 gives none. Limiting by what remains also keeps the sum from overflowing.
  const std::size_t to = from + std::min<std::size_t>(page.limit, projects.size() - from);
  for (std::size_t i = from; i < to; ++i) rows.emplace_back(projects[i].Summary());
  return rows;
}

Reply Rows(const Call& call, const std::vector<Project>& projects) {
  return Ok(Record{{"count", projects.size()}, {"rows", Summaries(call, projects)}});
}

Reply Tags(const Call&) {
  List rows = Db().Rows("SELECT * FROM tags ORDER BY id");
  for (Value& row : rows) {
    // Must come before the next line, which clears the `enTagname` that is copied here.
    row.Set("extra", Record{{"sn", row["id"]}, {"enTagname", row["enTagname"]}});
    row.Set("enTagname", {});
  }
  return Ok(Record{{"count", rows.size()}, {"rows", rows}});
}

/// The projects that carry all of the tags.
Reply ByTags(const Call& call) {
  // Nil unless a list was sent, which switches the `?2` condition off; an empty list is still a
  // condition and matches no project.
  const Value ids = call["projectIds"].IsList() ? json::Encode(call["projectIds"]) : Value();
  // Looks for a wanted tag that the project lacks and keeps the projects with none. For tags 3 and
  // 5, a project with only 3 lacks 5 and is left out; with no tags wanted, nothing can be lacking.
  return Rows(call, catalogue::Find(R"(
      NOT EXISTS (SELECT 1 FROM json_each(?1)
                  WHERE value NOT IN (SELECT tagId FROM projectTags WHERE projectId = p.id))
      AND (?2 IS NULL OR p.id IN (SELECT value FROM json_each(?2))))",
                                    {json::Encode(call["tagIds"].Items()), ids}, Order::Popular));
}

// The body is the bare page of rows, so the total travels in the `x-total` header.
Reply OfUser(const Call& call) {
  const auto projects = catalogue::Find("p.userId = ?", {call.Integer("userId")}, Order::Newest);
  Reply reply = Ok(Summaries(call, projects));
  reply.headers["x-total"] = std::to_string(projects.size());
  return reply;
}

Reply Favourites(const Call& call) {
  return Rows(call, catalogue::Find("p.id IN (SELECT projectId FROM favorites WHERE userId = ?)",
                                    {call.Caller().id}, Order::Newest));
}

/// Without a class, or with -1, the whole school.
Reply OfMySchool(const Call& call) {
  // A missing `classId` becomes 0, which like -1 passes the `<= 0` test. A caller whose schoolId
  // is NULL gets no rows, as a comparison with NULL is never true in SQL.
  return Rows(call, catalogue::Find("u.schoolId = (SELECT schoolId FROM users WHERE id = ?1) "
                                    "AND (?2 <= 0 OR u.classId = ?2)",
                                    {call.Caller().id, call["classId"].ToInteger().value_or(0)},
                                    Order::Newest));
}

// Gives a summary the field names of the search answer and lifts the tag name and cover out of
// `extra`.
Record ToHit(const Value& project) {
  return {{"id", project["id"]},
          {"name", project["name"]},
          {"world_tag_name", project["extra"]["worldTagName"]},
          {"cover", project["extra"]["imageUrl"].TextOr()},
          {"username", project["username"]},
          {"user", project["user"]},
          {"updated_at", project["updatedAt"]},
          {"total_view", project["visit"]},
          {"total_like", project["star"]},
          {"total_mark", project["favorite"]},
          {"total_comment", project["comment"]}};
}

/// `q` is an id or a part of a name; of `sys_tags` a project needs one.
Reply Search(const Call& call) {
  // `sys_tags` is a list parted by `|`. Bars are put around both the list and each tag name so
  // that only whole names match: `|cat|` is found in `|dog|cat|` but not in `|category|`.
  const std::vector<Project> projects =
      catalogue::Find(R"(
      (p.id = ?1 OR instr(lower(p.name), lower(?1)) OR instr(lower(u.username), lower(?1))
       OR instr(lower(json_extract(p.extra, '$.worldTagName')), lower(?1)))
      AND (?2 = '' OR EXISTS (SELECT 1 FROM projectTags JOIN tags t ON t.id = tagId
           WHERE projectId = p.id AND instr('|' || ?2 || '|', '|' || tagname || '|'))))",
                      {text::Trim(call["q"].TextOr()), call["sys_tags"].TextOr()},
                      call["sort"] == "updated_at" ? Order::Newest : Order::Popular);
  List hits = Summaries(call, projects);
  // Only the page's rows are converted; `total` still counts all matches.
  for (Value& hit : hits) hit = ToHit(hit);
  return Ok(Record{{"total", projects.size()}, {"hits", hits}});
}

}  // namespace

void AddExplorer(Router& router) {
  router.Add(kCoreApi, {
                           {"POST", "/systemTags/search", Tags},
                           {"POST", "/projects/searchForTovimar", ByTags},
                           {"GET", "/projects", OfUser},
                           {"GET", "/projects/favorite", Favourites},
                           {"GET", "/projects/mySchools", OfMySchool},
                       });
  router.Add("/es/v0", {{"GET", "/projects", Search}});
}

}  // namespace tovimar::local::routes

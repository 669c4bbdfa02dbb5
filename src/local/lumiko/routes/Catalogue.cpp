/*
 * Reads the catalogue tables and nests their rows into the answers. Packages turns a condition
 * into package records and calls Courses for each, which shapes that package's rows through
 * Course; the system and topic package lists differ only in their condition. SystemCourses goes
 * around Packages and joins the open courses of several packages into one list. Each handler calls
 * users::Caller first and drops the result, so that a request without a valid token is refused.
 */
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// The course catalogue of the campus: how many courses each grade and semester has, the system
// packages of a grade, semester and subject, and the topic packages of a subject. A closed course
// (`isOpen` 0) is listed with `is_open` false and not counted.

namespace tovimar::local::lumiko::routes {
namespace {

Record Course(const Value& row) {
  return {{"id", row["id"]},
          {"name", row["name"]},
          {"wevora_project_id", row["wevoraProjectId"]},
          {"is_open", row["isOpen"].ToInteger() == 1},
          {"description", row["description"]},
          {"cover_file", Record{{"file_url", row["coverUrl"]}}}};
}

// Only `id` is read from the package, so a row with that single column is enough.
List Courses(const Value& package, bool openOnly) {
  List courses;
  for (const Value& row : Db().Rows(
           "SELECT * FROM catalogueCourses WHERE packageId = ? ORDER BY sort", {package["id"]})) {
    if (openOnly && row["isOpen"].ToInteger() != 1) continue;
    courses.emplace_back(Course(row));
  }
  return courses;
}

// The condition becomes part of the SQL text, so it must be a fixed string from this code. Values
// of a request go into the parameters, one for each question mark and in the same order.
List Packages(std::string_view condition, Args parameters) {
  List packages;
  for (const Value& row :
       Db().Rows(fmt::format("SELECT * FROM cataloguePackages WHERE {} ORDER BY sort", condition),
                 parameters)) {
    packages.emplace_back(Record{{"id", row["id"]},
                                 {"name", row["name"]},
                                 {"cover_url", row["coverUrl"]},
                                 {"description", row["description"]},
                                 {"course_wares", Courses(row, false)}});
  }
  return packages;
}

Reply CountsByGrade(const Call& call) {
  users::Caller(call);
  List counts;
  // The inner join leaves out a grade and semester without an open course, instead of counting it
  // as 0. Two packages of the same grade and semester with 3 and 2 open courses give one entry
  // with 5.
  for (const Value& row : Db().Rows(
           "SELECT p.grade, p.semester, COUNT(*) AS count FROM cataloguePackages p "
           "JOIN catalogueCourses w ON w.packageId = p.id WHERE p.kind = 'system' AND w.isOpen = 1 "
           "GROUP BY p.grade, p.semester ORDER BY p.grade, p.semester")) {
    counts.emplace_back(
        Record{{"grade", row["grade"]}, {"semester", row["semester"]}, {"count", row["count"]}});
  }
  return Answer(counts);
}

Reply SystemPackages(const Call& call) {
  users::Caller(call);
  return Answer(
      Packages("kind = 'system' AND grade = ? AND semester = ? AND subject = ?",
               {call.Integer("grade"), call.Integer("semester"), call.Integer("subject")}));
}

/// The newer entrance: one package holding the open courses of every matching package.
Reply SystemCourses(const Call& call) {
  users::Caller(call);
  List wares;
  for (const Value& package :
       Db().Rows("SELECT id FROM cataloguePackages WHERE kind = 'system' AND grade = ? AND "
                 "semester = ? AND subject = ? ORDER BY sort",
                 {call.Integer("grade"), call.Integer("semester"), call.Integer("subject")})) {
    // The list that Courses returns lives until this loop ends, so its elements can be moved out.
    // The courses of the first package by `sort` all come before those of the second.
    for (Value& course : Courses(package, true)) wares.push_back(std::move(course));
  }
  // When no package matches, `wares` is an empty list and the three request values are still given
  // back.
  return Answer(Record{{"grade", call.Integer("grade")},
                       {"semester", call.Integer("semester")},
                       {"subject", call.Integer("subject")},
                       {"wares", std::move(wares)}});
}

Reply TopicPackages(const Call& call) {
  users::Caller(call);
  return Answer(Packages("kind = 'topic' AND subject = ?", {call.Integer("subject")}));
}

}  // namespace

void AddCatalogue(Router& router) {
  router.Add(kApi, {{"GET", "/coursewares/by-grade", CountsByGrade},
                    {"GET", "/coursewares/entrance/system", SystemPackages},
                    {"GET", "/courses/entrance/system", SystemCourses},
                    {"GET", "/coursewares/entrance/topic", TopicPackages}});
}

}  // namespace tovimar::local::lumiko::routes

/*
 * Keeps groups of users in the tables schools, schoolMembers, schoolRegistrations and
 * schoolDynamics. Most handlers resolve the caller and find the caller's one group through
 * SchoolOf, then refuse or answer from that row. The handlers that change a membership make all
 * their checks before the first write, and finish by adding a line through Happened to the log
 * that Dynamics reads back. The three paged lists take their page from PageOf and answer through
 * Paged. Register is the entry for new groups and passes those with a category on to SubmitSchool.
 */
#include <fmt/format.h>

#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/Wallets.h"
#include "local/lumiko/routes/Routes.h"
#include "local/lumiko/routes/SocialRows.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// Families, which the service calls schools: a user is in one at most. A registration without a
// category makes a family at once, with its maker as creator, for 500 vouchers; one with a
// category is a school, listed at once for anybody to join. Only the creator removes members and
// the creator cannot leave. Lists are paged, with a `pages` record beside `data`. The area
// tree is the table `areas`.

namespace tovimar::local::lumiko::routes {
namespace {

// The currency id under which wallets hold the vouchers; Register also sends it to the client as
// `prop_id`.
constexpr std::int64_t kVoucher = 2;
constexpr std::int64_t kRegistrationCost = 500;
// Fixed for the log: Dynamics does not read `per_page`.
constexpr std::int64_t kDynamicsPerPage = 20;

// Local time as text, in the one form used for the creation, registration, joining and log times.
std::string Now() { return FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(UnixTime())); }

/// The answer of a list, with its paging record.
Reply Paged(List rows, std::int64_t page, std::int64_t perPage, std::int64_t total) {
  // Rounds up: 41 rows at 20 a page give (41 + 19) / 20 = 3 pages, and 40 give 2. An empty list
  // still has page 1 as its last. `perPage` must be at least 1, as it is the divisor.
  const std::int64_t last = total == 0 ? 1 : (total + perPage - 1) / perPage;
  return Reply::Json(200, Record{{"code", 200},
                                 {"message", "success"},
                                 {"data", std::move(rows)},
                                 {"pages", Record{{"current_page", page},
                                                  {"per_page", perPage},
                                                  {"total", total},
                                                  {"last_page", last}}}});
}

constexpr std::int64_t kMostPerPage = 100;
// With both limits the largest offset is 999,999 * 100 = 99,999,900.
constexpr std::int64_t kLastPage = 1'000'000;

/// Within bounds, so that an offset cannot overflow.
std::int64_t PageOf(const Call& call) {
  // A page of 0 or below becomes 1. A page past the end is not pulled back, so it answers with no
  // rows but the true total.
  return call.Has("page") ? std::clamp<std::int64_t>(call.Integer("page"), 1, kLastPage) : 1;
}

// Only the client's number is held to 1 to 100, so that 500 becomes 100; the fallback is used as
// it is and must itself be in that range.
std::int64_t PerPageOf(const Call& call, std::int64_t fallback) {
  return call.Has("per_page") ? std::clamp<std::int64_t>(call.Integer("per_page"), 1, kMostPerPage)
                              : fallback;
}

std::string AreaName(std::int64_t code) {
  return Db().Cell("SELECT name FROM areas WHERE code = ?", {code}).TextOr();
}

// The row must hold all columns of `schools`. Members are counted afresh for each record, so a
// page of 50 schools runs 50 counts besides the lookups of the area names.
Record SchoolRecord(const Value& row) {
  const std::int64_t id = row["id"].ToInteger().value_or(0);
  const std::int64_t members =
      Db().Cell("SELECT COUNT(*) FROM schoolMembers WHERE schoolId = ?", {id})
          .ToInteger()
          .value_or(0);
  Record school{{"id", id},
                {"name", row["name"]},
                {"full_name", row["name"]},
                {"category", row["category"]},
                {"members_count", members},
                {"member_limit", row["memberLimit"]},
                {"level", row["level"]},
                {"weekly_activity", row["weeklyActivity"]},
                {"total_activity", row["totalActivity"]},
                {"week_rank", row["weekRank"]},
                {"total_rank", row["totalRank"]},
                {"level_progress", row["levelProgress"]},
                {"week_colour_level", row["weekColourLevel"]}};
  // District 0 stands for none, which is what Register stores when the argument is absent; the
  // record then has no `district` at all.
  const std::int64_t district = row["districtCode"].ToInteger().value_or(0);
  if (district != 0) {
    // The three names are joined without a separator, from the largest area to the smallest.
    const std::string full = AreaName(row["provinceCode"].ToInteger().value_or(0)) +
                             AreaName(row["cityCode"].ToInteger().value_or(0)) + AreaName(district);
    school.Set("district", Record{{"code", district}, {"full_name", full}});
  }
  return school;
}

/// The caller's membership: the school's row, or nil.
Value SchoolOf(std::int64_t user) {
  // Only the columns of `schools` are selected, so `id` is the group's and not that of the
  // membership row. The single row is enough because Join and Register refuse a user who already
  // has a group.
  return Db().Row(
      "SELECT schools.* FROM schools JOIN schoolMembers ON schoolMembers.schoolId = schools.id "
      "WHERE schoolMembers.userId = ?",
      {user});
}

// The text is stored complete, so a line in the log keeps its wording whatever becomes of the
// group later.
void Happened(std::int64_t school, std::int64_t user, std::string_view what) {
  Db().Insert(
      "INSERT INTO schoolDynamics(schoolId, userId, actionText, happenedAt) VALUES (?, ?, ?, ?)",
      {school, user, std::string(what), Now()});
}

Reply Mine(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value school = SchoolOf(user);
  // A caller without a group is no error here: the school is nil, `is_creator` false and the limit
  // 0.
  Record data{{"school", school.IsNil() ? Value() : Value(SchoolRecord(school))},
              {"is_creator", !school.IsNil() && school["creatorId"] == Value(user)},
              {"member_limit", school.IsNil() ? Value(0) : school["memberLimit"]}};
  // The latest registration, with its kind: a family has category 0, a school 1 or 2. A school
  // submitted comes before a family made since, for the school pages hold it against a second
  // submission; the maker of a family stays in it, and no page offers him to make one again.
  const Value registration = Db().Row(
      "SELECT schoolRegistrations.id, schools.name, schools.category FROM schoolRegistrations "
      "JOIN schools ON schools.id = schoolRegistrations.schoolId WHERE userId = ? "
      "ORDER BY schools.category = 0, schoolRegistrations.id DESC",
      {user});
  // The key is left out for a user who has registered nothing.
  if (!registration.IsNil()) {
    data.Set("school_registration", Record{{"id", registration["id"]},
                                           {"name", registration["name"]},
                                           {"category", registration["category"]}});
  }
  return Answer(std::move(data));
}

Reply Search(const Call& call) {
  users::Caller(call);
  // A condition that always holds lets each filter below be added with AND, and matches every
  // group when no filter is sent.
  std::string where = "1 = 1";
  List parameters;
  for (const auto& [argument, column] :
       {std::pair{"province_code", "provinceCode"}, std::pair{"city_code", "cityCode"},
        std::pair{"district_code", "districtCode"}, std::pair{"category", "category"}}) {
    // The column names come from the fixed list above, and the values are bound. Each condition
    // and its parameter must be added together, since placeholders are matched by position.
    if (!call.Has(argument)) continue;
    where += fmt::format(" AND {} = ?", column);
    parameters.emplace_back(call.Integer(argument));
  }
  // instr looks for the keyword as it is written, so % and _ are not wildcards as they would be
  // with LIKE.
  if (call.Has("keyword")) {
    where += " AND instr(name, ?) > 0";
    parameters.emplace_back(call.Text("keyword"));
  }
  const std::int64_t perPage = PerPageOf(call, 50);
  const std::int64_t page = PageOf(call);
  // The count must run before the page size and the offset join the parameters, for its statement
  // has placeholders only for the filters.
  const std::int64_t total =
      Db().Cell("SELECT COUNT(*) FROM schools WHERE " + where, parameters).ToInteger().value_or(0);
  // LIMIT comes before OFFSET in the statement, and so here. Page 3 at 50 a page skips (3 - 1) *
  // 50 = 100 rows.
  parameters.emplace_back(perPage);
  parameters.emplace_back((page - 1) * perPage);
  List rows;
  for (const Value& row : Db().Rows(
           "SELECT * FROM schools WHERE " + where + " ORDER BY id LIMIT ? OFFSET ?", parameters)) {
    rows.emplace_back(SchoolRecord(row));
  }
  return Paged(std::move(rows), page, perPage, total);
}

Reply Members(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value school = SchoolOf(user);
  const std::int64_t perPage = PerPageOf(call, 15);
  const std::int64_t page = PageOf(call);
  // Without a group the answer is an empty page and not a refusal.
  if (school.IsNil()) return Paged({}, page, perPage, 0);
  const Value id = school["id"];
  const std::int64_t total =
      Db().Cell("SELECT COUNT(*) FROM schoolMembers WHERE schoolId = ?", {id})
          .ToInteger()
          .value_or(0);
  List rows;
  for (const Value& row : Db().Rows(
           "SELECT id, userId FROM schoolMembers WHERE schoolId = ? ORDER BY id LIMIT ? OFFSET ?",
           {id, perPage, (page - 1) * perPage})) {
    const std::int64_t member = row["userId"].ToInteger().value_or(0);
    Record nested = social::NestedUser(member);
    // The client's `last_offline_at` is filled from the last login. This must come before `nested`
    // is moved into the row.
    nested.Set("last_offline_at", nested["last_login_at"]);
    // `id` is the membership's id, which KickOut expects as `school_member_id`; the user's own id
    // is `user_id`.
    rows.emplace_back(Record{{"id", row["id"]},
                             {"user_id", member},
                             {"is_creator", school["creatorId"] == Value(member)},
                             {"user", std::move(nested)}});
  }
  return Paged(std::move(rows), page, perPage, total);
}

Reply Dynamics(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value school = SchoolOf(user);
  const std::int64_t page = PageOf(call);
  if (school.IsNil()) return Paged({}, page, kDynamicsPerPage, 0);
  const Value id = school["id"];
  const std::int64_t total =
      Db().Cell("SELECT COUNT(*) FROM schoolDynamics WHERE schoolId = ?", {id})
          .ToInteger()
          .value_or(0);
  List rows;
  // Newest first, by id and not by the time text, so that lines of the same second keep their
  // order.
  for (const Value& row : Db().Rows(
           "SELECT * FROM schoolDynamics WHERE schoolId = ? ORDER BY id DESC LIMIT ? OFFSET ?",
           {id, kDynamicsPerPage, (page - 1) * kDynamicsPerPage})) {
    // The nickname is looked up on reading, so an old line shows the name the user has now. A user
    // without a row gives a nil nickname, and the line is still listed.
    const Value nickname = Db().Cell("SELECT nickname FROM users WHERE id = ?", {row["userId"]});
    rows.emplace_back(Record{{"id", row["id"]},
                             {"behavior", Record{{"happened_at", row["happenedAt"]},
                                                 {"action_text", row["actionText"]}}},
                             {"user", Record{{"nickname", nickname}}}});
  }
  return Paged(std::move(rows), page, kDynamicsPerPage, total);
}

/// What the user would read for a family (category 0) or a school.
std::string_view Word(const Value& school) {
  // A category that is missing counts as 0, a family. Join and Register build their messages
  // before Require looks at the condition, so this also runs on a nil row when the caller has no
  // group.
  return school["category"].ToInteger().value_or(0) == 0 ? "家族" : "学校";
}

Reply Join(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value current = SchoolOf(user);
  Require(current.IsNil(), Reason::Taken, fmt::format("你已经加入了{}，请先退出", Word(current)));
  const Value school = Db().Row("SELECT * FROM schools WHERE id = ?", {call.Integer("school_id")});
  Require(!school.IsNil(), Reason::NotFound, "家族或学校不存在");
  // A group is full when the count reaches the limit: with a limit of 50, the 50th member gets in
  // and the next is refused. A limit that is no number counts as 0 and admits nobody.
  const std::int64_t members =
      Db().Cell("SELECT COUNT(*) FROM schoolMembers WHERE schoolId = ?", {school["id"]})
          .ToInteger()
          .value_or(0);
  Require(members < school["memberLimit"].ToInteger().value_or(0), Reason::NotAllowed,
          fmt::format("{}人数已满", Word(school)));
  Db().Insert("INSERT INTO schoolMembers(schoolId, userId, joinedAt) VALUES (?, ?, ?)",
              {school["id"], user, Now()});
  Happened(school["id"].ToInteger().value_or(0), user, fmt::format("加入了{}", Word(school)));
  return Answer();
}

Reply Exit(const Call& call) {
  const std::int64_t user = users::Caller(call);
  // Read before the membership is deleted, because SchoolOf finds nothing afterwards and the log
  // line still needs the group's id and kind.
  const Value school = SchoolOf(user);
  Require(!school.IsNil(), Reason::NotFound, "你已经不在这里了，可能已被移出");
  Require(school["creatorId"] != Value(user), Reason::NotAllowed, "创建者不能退出");
  // The user alone identifies the row, as nobody has more than one membership.
  Db().Run("DELETE FROM schoolMembers WHERE userId = ?", {user});
  Happened(school["id"].ToInteger().value_or(0), user, fmt::format("退出了{}", Word(school)));
  return Answer();
}

/// The refusal of a name in use names the group that has it, so that the client can offer to join
/// it: as a family or a school by what that group is, for a family's name may not go to a school
/// nor a school's to a family.
Reply Exists(const Value& school) {
  // The reply is built by hand because `school` stands beside `data`, which is nil, and not inside
  // it.
  return Reply::Json(409, Record{{"code", 409},
                                 {"message", fmt::format("{}已存在", Word(school))},
                                 {"school", Record{{"id", school["id"]},
                                                   {"name", school["name"]},
                                                   {"category", school["category"]}}},
                                 {"data", Value()}});
}

/// A school that the school pages submit: it is listed at once, costs nothing, and its
/// submitter joins it like anybody else.
Reply SubmitSchool(const Call& call, std::int64_t user, const std::string& name) {
  // No creator is named and no membership is made here. The area codes are read without the
  // default of 0 that Register gives a family.
  const std::int64_t school = Db().Insert(
      "INSERT INTO schools(name, category, provinceCode, cityCode, districtCode, level, "
      "createdAt) VALUES (?, ?, ?, ?, ?, 1, ?)",
      {name, call.Integer("category"), call.Integer("province_code"), call.Integer("city_code"),
       call.Integer("district_code"), Now()});
  // This row is what lets Mine show the submission to its submitter later, whether or not the
  // submitter joined.
  Db().Insert("INSERT INTO schoolRegistrations(userId, schoolId, createdAt) VALUES (?, ?, ?)",
              {user, school, Now()});
  return Answer(Record{{"school", Record{{"id", school}, {"name", name}}}});
}

// The order of the checks decides the answer: first the caller's own group under this name, then a
// name held by another group, then a school, and last the family with its membership and voucher
// checks. Nothing is written until the checks of the chosen way have passed.
Reply Register(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::string name = call.Text("name");
  // An absent argument reads as 0, so a request without a category makes a family, and one without
  // areas stores no area.
  const auto code = [&call](std::string_view argument) {
    return call.Has(argument) ? call.Integer(argument) : 0;
  };
  const std::int64_t category = code("category");
  // The name is sought among families and schools alike, so one name serves a single group of
  // either kind.
  const Value existing =
      Db().Row("SELECT id, name, category, creatorId FROM schools WHERE name = ?", {name});
  const Value current = SchoolOf(user);
  if (!existing.IsNil() && !current.IsNil() && existing["id"] == current["id"]) {
    // The caller's own group, such as a family made by a registration whose answer was lost and
    // is sent again: no group to join, and nothing to make.
    if (existing["creatorId"] == Value(user)) throw Refusal(Reason::Taken, "你已经创建过家族了");
    throw Refusal(Reason::Taken, fmt::format("你已经加入了{}，不能再创建", Word(current)));
  }
  if (!existing.IsNil()) return Exists(existing);
  // Leaves before the membership and voucher checks, so a member of a family may still submit a
  // school.
  if (category != 0) return SubmitSchool(call, user, name);
  Require(current.IsNil(), Reason::Taken, fmt::format("你已经加入了{}，不能再创建", Word(current)));
  const double vouchers =
      Db().Cell("SELECT amount FROM wallets WHERE userId = ? AND currencyId = ?", {user, kVoucher})
          .ToNumber()
          .value_or(0);
  // 499 vouchers are refused, and exactly 500 pass and leave 0.
  Require(vouchers >= kRegistrationCost, Reason::NotAllowed, "澜苔券不足");
  // The price is taken as a negative credit, and only after the last check, so that a refusal
  // costs nothing.
  wallets::Credit(user, kVoucher, -kRegistrationCost);
  const std::int64_t school = Db().Insert(
      "INSERT INTO schools(name, creatorId, category, provinceCode, cityCode, districtCode, level, "
      "weekColourLevel, createdAt) VALUES (?, ?, ?, ?, ?, ?, 1, 1, ?)",
      {name, user, category, code("province_code"), code("city_code"), code("district_code"),
       Now()});
  // The creator needs a membership like everybody else: SchoolOf finds a group only through this
  // table, so without the row Mine would show no family and the creator could found another.
  Db().Insert("INSERT INTO schoolMembers(schoolId, userId, joinedAt) VALUES (?, ?, ?)",
              {school, user, Now()});
  Db().Insert("INSERT INTO schoolRegistrations(userId, schoolId, createdAt) VALUES (?, ?, ?)",
              {user, school, Now()});
  Happened(school, user, "创建了家族");
  // The cost goes back as `prop_id` and `prop_num`. The wallets are read after the credit above,
  // so they show what is left.
  return Answer(Record{{"prop_id", kVoucher},
                       {"prop_num", kRegistrationCost},
                       {"school", Record{{"id", school}, {"name", name}}},
                       {"user_wallets", users::Profile(user)["user_wallets"]}});
}

Reply KickOut(const Call& call) {
  const std::int64_t user = users::Caller(call);
  // Looks up the membership with its group's creator in one row, which also keeps the member's and
  // the group's ids for the log once the membership is deleted.
  const Value member = Db().Row(
      "SELECT schoolMembers.id, schoolMembers.userId, schools.creatorId, "
      "schools.id AS schoolId FROM schoolMembers JOIN schools ON "
      "schools.id = schoolMembers.schoolId WHERE schoolMembers.id = ?",
      {call.Integer("school_member_id")});
  Require(!member.IsNil(), Reason::NotFound, "这位成员已经不在家族里了");
  Require(member["creatorId"] == Value(user), Reason::NotAllowed, "只有创建者可以踢出成员");
  // Only the creator gets past the check above, so this keeps creators in their own group, as Exit
  // does.
  Require(member["userId"] != Value(user), Reason::BadArguments, "不能踢出自己");
  Db().Run("DELETE FROM schoolMembers WHERE id = ?", {member["id"]});
  // The line is logged for the member who was removed, not for the creator who did it.
  Happened(member["schoolId"].ToInteger().value_or(0), member["userId"].ToInteger().value_or(0),
           "被移出了家族");
  return Answer();
}

// The whole tree of three levels in one answer, for which no caller is resolved. It takes one
// query for the top, one for each province and one for each city: 2 provinces with 3 cities each
// make 1 + 2 + 6 = 9.
Reply Areas(const Call&) {
  const auto children = [](const Value& parent) {
    List rows;
    for (const Value& row :
         Db().Rows("SELECT code, name FROM areas WHERE parentCode IS ? ORDER BY code", {parent})) {
      rows.emplace_back(Record{{"code", row["code"]}, {"name", row["name"]}});
    }
    return rows;
  };
  // A nil parent selects the top level. The query compares with IS because `= NULL` would match no
  // row.
  List tree = children(Value());
  for (Value& province : tree) {
    List cities = children(province["code"]);
    // The cities get their districts before the list is moved into the province. Districts are the
    // leaves and have no `children` key.
    for (Value& city : cities) city.Set("children", children(city["code"]));
    province.Set("children", std::move(cities));
  }
  return Answer(std::move(tree));
}

}  // namespace

// The ranking under `/schools/rank/{period}` is registered by AddRanks, not here.
void AddSchools(Router& router) {
  router.Add(kApi, {{"GET", "/schools/mime", Mine},
                    {"GET", "/schools", Search},
                    {"GET", "/schools/members", Members},
                    {"GET", "/schools/dynamics", Dynamics},
                    {"POST", "/schools/join", Join},
                    {"DELETE", "/schools/exit", Exit},
                    {"POST", "/schools/registration", Register},
                    {"POST", "/schools/kick-out", KickOut},
                    {"GET", "/areas", Areas}});
}

}  // namespace tovimar::local::lumiko::routes

#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// The titles that users have earned and the one each wears, and the backpack of props: what the
// user holds, using and throwing props away.

namespace tovimar::local::lumiko::routes {
namespace {

Record TitleRow(const Value& row) {
  return {{"id", row["id"]},
          {"title_name", row["name"]},
          {"description", row["description"]},
          {"is_current", row["isCurrent"].AsInteger() != 0},
          {"created_at", row["createdAt"]}};
}

Reply ListTitles(const Call& call) {
  const std::int64_t user = users::Caller(call);
  List rows;
  for (const Value& row :
       Db().Rows("SELECT t.id, t.name, t.description, u.isCurrent, u.createdAt FROM userTitles u "
                 "JOIN titles t ON t.id = u.titleId WHERE u.userId = ? ORDER BY u.createdAt, t.id",
                 {user})) {
    rows.emplace_back(TitleRow(row));
  }
  return Answer(Record{{"data", std::move(rows)}});
}

/// Title 0 wears none; any other must be one of the user's.
Reply ExchangeTitle(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t title = call.Integer("title_id");
  Require(title == 0 ||
              Db().Has("SELECT 1 FROM userTitles WHERE userId = ? AND titleId = ?", {user, title}),
          Reason::NotFound, "称号不存在");
  Db().Run("UPDATE userTitles SET isCurrent = (titleId = ?) WHERE userId = ?", {title, user});
  return Answer(users::Profile(user));
}

Record BackpackRow(const Value& row) {
  return {{"user_prop_id", row["rowid"]},
          {"prop_id", row["propId"]},
          {"num", row["num"]},
          {"prop_name", row["name"]},
          {"prop_icon", row["icon"]},
          {"description", row["description"]}};
}

/// With a `category_id` other than 1 (all), the props of that category only.
Reply Backpack(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t category = call.Has("category_id") ? call.Integer("category_id") : 1;
  List rows;
  for (const Value& row :
       Db().Rows("SELECT p.rowid, p.propId, p.num, k.name, k.icon, k.description FROM userProps p "
                 "LEFT JOIN propKinds k ON k.id = p.propId WHERE p.userId = ? AND p.num > 0 "
                 "AND (? = 1 OR k.categoryId = ?) ORDER BY p.rowid",
                 {user, category, category})) {
    rows.emplace_back(BackpackRow(row));
  }
  return Answer(Record{{"data", std::move(rows)}});
}

/// A success whose message the client shows as it is.
Reply Told(std::string_view message) {
  return Reply::Json(200, Record{{"code", 200}, {"message", message}, {"data", Record{}}});
}

/// Takes `count` props of the user's backpack entry, refusing more than it holds.
void TakeProps(const Call& call, std::int64_t count) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t entry = call.Integer("user_prop_id");
  const Value held =
      Db().Cell("SELECT num FROM userProps WHERE rowid = ? AND userId = ?", {entry, user});
  Require(!held.IsNil(), Reason::NotFound, "道具不存在");
  Require(count > 0, Reason::BadArguments, "数量不正确");
  Require(held.ToInteger().value_or(0) >= count, Reason::BadArguments, "道具数量不足");
  Db().Run("UPDATE userProps SET num = num - ? WHERE rowid = ?", {count, entry});
}

Reply UseProp(const Call& call) {
  TakeProps(call, call.Integer("user_num"));
  return Told("使用成功");
}

/// The older backpack's form: a query with `use_num`.
Reply UsePropByQuery(const Call& call) {
  TakeProps(call, call.Integer("use_num"));
  return Told("使用成功");
}

Reply DropProp(const Call& call) {
  TakeProps(call, call.Integer("drop_num"));
  return Told("丢弃成功");
}

}  // namespace

void AddTitles(Router& router) {
  router.Add(kApi, {{"GET", "/users/titles", ListTitles},
                    {"POST", "/users/titles/exchange", ExchangeTitle},
                    {"GET", "/user-props/backpack", Backpack},
                    {"PUT", "/user-props/use", UseProp},
                    {"GET", "/user-props/use", UsePropByQuery},
                    {"PUT", "/user-props/drop", DropProp}});
}

}  // namespace tovimar::local::lumiko::routes

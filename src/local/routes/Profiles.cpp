#include "engine/data/Encoding.h"
#include "engine/data/Json.h"
#include "local/routes/Routes.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

/// What anybody may see on a user's page. The query names the user by id or by name.
Reply Detail(const Call& call) {
  const Value query = json::Decode(base64::Decode(call.Text("query")).value_or("")).ValueOr({});
  const auto id = query["userId"].ToInteger();
  const User user = id ? accounts::WithId(*id) : accounts::Named(query["username"].TextOr());

  Value detail = Db().Row("SELECT id, username, nickname, extra, createdAt FROM users WHERE id = ?",
                          {user.id});
  detail.Set("extra", JsonColumn(detail["extra"]));
  detail.Set("rank",
             Db().Row("SELECT (SELECT count(*) FROM follows WHERE followedId = ?1) AS fans, "
                      "(SELECT count(*) FROM follows WHERE userId = ?1) AS follow",
                      {user.id}));
  return Ok(detail);
}

Reply Update(const Call& call) {
  const User user = call.Caller();
  Require(call.Integer("id") == user.id, Reason::NotAllowed, "只能修改自己的资料");
  Require(call["extra"].IsRecord(), Reason::BadArguments, "参数错误：extra");
  Db().Run("UPDATE users SET extra = ? WHERE id = ?", {json::Encode(call["extra"]), user.id});
  return Done();
}

Reply Honours(const Call& call) {
  const List rows = Db().Rows("SELECT gsId, createdAt FROM honours WHERE userId = ? ORDER BY rowid",
                              {call.Integer("userId")});
  return Ok(Record{{"count", rows.size()}, {"rows", rows}});
}

Reply IsFollowed(const Call& call) {
  Require(call.Integer("objectType") == 0, Reason::BadArguments, "参数错误：objectType");
  return Ok(Db().Has("SELECT 1 FROM follows WHERE userId = ? AND followedId = ?",
                     {call.Caller().id, call.Integer("objectId")}));
}

}  // namespace

void AddProfiles(Router& router) {
  router.Add("/core/v0", {
                             {"GET", "/users/wv{query}/detail", Detail},
                             {"PUT", "/users/{id}", Update},
                             {"GET", "/users/honors", Honours},
                             {"GET", "/favorites/exist", IsFollowed},
                         });
}

}  // namespace tovimar::local::routes

/*
 * Answers who a user is: the caller's own profile, lookups by contact or name, organisations, and
 * the signed token for multiplayer. Most answers are read straight from the accounts functions or
 * the database, and nothing here writes to the `users` table. The organisation routes wrap one
 * query in different shapes, and PlayTokenKey publishes the key that belongs to the signer
 * PlayToken uses.
 */
#include "engine/core/Fields.h"
#include "engine/data/Encoding.h"
#include "engine/data/Json.h"
#include "engine/data/PlayToken.h"
#include "engine/runtime/Time.h"
#include "local/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

namespace tovimar::local::routes {
namespace {

Reply Profile(const Call& call) { return Ok(accounts::Profile(call.Caller())); }

// `cellphone` wins when both fields are given. The answer is a list of one user or an empty one.
Reply FindByContact(const Call& call) {
  const auto user =
      accounts::FindByContact(call.Text(call.Has("cellphone") ? "cellphone" : "email"));
  return Ok(user ? List{ToValue(*user)} : List{});
}

/// A free name is no failure: the answer is `null`.
Reply FindByName(const Call& call) {
  // The query is base64 around a JSON record. A text that fails either decoding is refused by the
  // one check below.
  const auto query = json::Decode(base64::Decode(call.Text("query")).value_or(""));
  Require(query && (*query)["username"].IsString(), Reason::BadArguments, "参数错误：username");
  return Ok(ToValue(accounts::FindByName((*query)["username"].TextOr())));
}

Reply Search(const Call& call) {
  // json_each turns one bound parameter into a set of names, so the statement stays the same for a
  // list of any length. A name asked for twice still gives one row, and `count` is the number of
  // users found, not of names asked for.
  const List rows = Db().Rows(
      "SELECT id, username, nickname FROM users "
      "WHERE username IN (SELECT value FROM json_each(?)) ORDER BY id",
      {call.Choices("username")});
  return Ok(Record{{"count", rows.size()}, {"rows", rows}});
}

/// The school that the user has joined counts as one, of type 4, and comes last.
List OrganisationsOf(const Call& call) {
  // ?1 is bound once and used in both halves, and the first half names the columns. Organisation 5
  // gets the loginUrl "org5" and no schoolId; school 9 gets schoolId 9 and no loginUrl. The join
  // yields nothing for a user without a school.
  return Db().Rows(R"(
      SELECT id, fullname, fullname AS name, type, NULL AS schoolId, 'org' || id AS loginUrl
      FROM organisations WHERE userId = ?1
      UNION ALL SELECT s.id, s.name, s.name, 4, s.id, NULL
      FROM schools s JOIN users u ON u.schoolId = s.id WHERE u.id = ?1)",
                   {call.Caller().id});
}

Reply Organisations(const Call& call) { return Ok(Record{{"data", OrganisationsOf(call)}}); }

Reply LessonOrganisations(const Call& call) {
  return Ok(Record{{"data", Record{{"allOrgs", OrganisationsOf(call)}}}});
}

Reply GitAccount(const Call& call) { return Ok(ToValue(call.Caller())); }

/// What the client shows the multiplayer server: who the user is, for a few minutes.
Reply PlayToken(const Call& call) {
  const auto user = call.Caller();
  const auto& signer = Use<play_token::Signer>();
  const std::string token = signer.Sign(std::to_string(user.id), user.username, false, WallTime());
  // An empty token is how the signer reports that it could not sign; the message blames the length
  // of the username.
  Require(!token.empty(), Reason::BadArguments, "用户名太长，无法进入联机世界");
  return Ok(Record{{"token", token},
                   {"expires_in", std::chrono::seconds(play_token::kLifetime).count()}});
}

Reply PlayTokenKey(const Call&) {
  return Reply::Text(200, Use<play_token::Signer>().PublicKeyPem(), "application/x-pem-file");
}

}  // namespace

void AddUsers(Router& router) {
  router.Add(kCoreApi, {
                           {"GET", "/users/profile", Profile},
                           {"GET", "/users", FindByContact},
                           {"GET", "/users/PP{query}", FindByName},
                           {"POST", "/users/search", Search},
                           {"POST", "/users/play-token", PlayToken},
                           {"GET", "/users/play-token/key", PlayTokenKey},
                       });
  router.Add("/accounting", {{"GET", "/org/userOrg", Organisations}});
  router.Add("/lessonapi/v0", {{"GET", "/lessonOrganizations/userOrgInfo", LessonOrganisations}});
  router.Add("/git/v0", {{"GET", "/accounts", GitAccount}});
}

}  // namespace tovimar::local::routes

#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// What the client tells of its users' clicks and shares, the one-time push that follows the first
// opening of a code-block editor, and the unregistering of an account.

namespace tovimar::local::lumiko::routes {
namespace {

Value Number(const Call& call, std::string_view name) {
  const Value& value = call[name];
  return value.IsNumber() ? value : Value();
}

/// Signed in or not: the sign-in page reports as well.
Reply Track(const Call& call) {
  const auto user = users::FindByToken(call.Token());
  Db().Insert(
      "INSERT INTO tracks(userId, trackId, trackScene, trackType, wevoraId, createdAt) VALUES "
      "(?, ?, ?, ?, ?, ?)",
      {user ? Value(*user) : Value(), Number(call, "track_id"), Number(call, "track_scene"),
       Number(call, "track_type"), Number(call, "wevora_id"), IsoTime(UnixTime())});
  return Answer();
}

Reply CodeBlockPush(const Call& call) {
  Db().Insert("INSERT INTO codeBlockPushes(userId, createdAt) VALUES (?, ?)",
              {users::Caller(call), IsoTime(UnixTime())});
  return Answer();
}

/// The account can no longer sign in, nor store objects with the credentials that it was given; its
/// phone number and visitor id are free again.
Reply Unregister(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Db().Run(
      "UPDATE users SET mobile = NULL, visitorId = NULL, passwordHash = NULL, unregisteredAt = ? "
      "WHERE id = ?",
      {IsoTime(UnixTime()), user});
  Db().Run("DELETE FROM tokens WHERE userId = ?", {user});
  Db().Run("DELETE FROM cumuloCredentials WHERE userId = ?", {user});
  return Answer();
}

}  // namespace

void AddTracking(Router& router) {
  router.Add(kApi, {{"POST", "/users/track", Track},
                    {"GET", "/wechat_push/code_block", CodeBlockPush},
                    {"POST", "/users/logout", Unregister}});
}

}  // namespace tovimar::local::lumiko::routes

#include "local/lumiko/routes/SocialRows.h"

#include <algorithm>

#include "engine/runtime/Time.h"
#include "local/lumiko/Chat.h"
#include "local/lumiko/Users.h"
#include "local/state/Store.h"

namespace tovimar::local::lumiko::routes::social {
namespace {

Value Column(const Value& row, std::string_view name) {
  const Value& value = row[name];
  return value.IsNil() ? Value("") : value;
}

}  // namespace

bool IsOnline(std::int64_t userId) {
  const std::vector<std::int64_t> online = Use<Chat>().LoggedIn();
  return std::ranges::find(online, userId) != online.end();
}

std::string LastLogin(std::int64_t userId) {
  // A token is issued at each sign-in and kept for its whole life.
  const auto expires =
      Db().Cell("SELECT MAX(expiresAt) FROM tokens WHERE userId = ?", {userId}).ToInteger();
  if (!expires) return {};
  const std::int64_t signedIn = *expires - std::chrono::seconds(users::kTokenLife).count();
  return FormatTime("%Y-%m-%d %H:%M:%S", ToLocalTime(signedIn));
}

Record UserFields(std::int64_t userId) {
  const Value row =
      Db().Row("SELECT no, nickname, gender, level FROM users WHERE id = ?", {userId});
  const Value house = Db().Cell("SELECT id FROM houses WHERE userId = ?", {userId});
  return {{"no", row["no"]},
          {"nickname", Column(row, "nickname")},
          {"gender", row["gender"]},
          {"avatar_url", ""},
          {"is_online", IsOnline(userId)},
          {"last_login_at", LastLogin(userId)},
          {"user_house_id", house.IsNil() ? Value(0) : house},
          {"user_level", row["level"]}};
}

Record NestedUser(std::int64_t userId) {
  const Value row =
      Db().Row("SELECT id, no, nickname, mobile, gender, level FROM users WHERE id = ?", {userId});
  return {{"id", row["id"]},
          {"no", row["no"]},
          {"nickname", row["nickname"]},
          {"mobile", Column(row, "mobile")},
          {"gender", row["gender"]},
          {"avatar_url", ""},
          {"is_online", IsOnline(userId)},
          {"last_login_at", LastLogin(userId)},
          {"self_level", Record{{"current_level", row["level"]}}}};
}

}  // namespace tovimar::local::lumiko::routes::social

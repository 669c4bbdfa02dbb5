#include <algorithm>

#include "engine/data/PlayToken.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Gateway.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// What the education client's multiplayer part asks: the shop's avatar models, and the play token
// that it shows the multiplayer server (the live-lesson rooms are routes/ClassRooms.cpp).

namespace tovimar::local::lumiko::routes {
namespace {

Reply ShopItems(const Call& call) {
  users::Caller(call);
  List items;
  for (const Value& row : Db().Rows("SELECT * FROM shopItems ORDER BY id")) {
    items.push_back(Record{{"id", row["id"]},
                           {"name", row["name"]},
                           {"item_path", row["itemPath"]},
                           {"price", row["price"]}});
  }
  return Answer(items);
}

/// The live lesson that the user entered last and has not left (routes/ClassRooms.cpp), which
/// the token lets him into: its world is named by its courseware world and its match code, and
/// holds as many as the room's places.
std::optional<play_token::Lesson> LessonOf(std::int64_t userId) {
  const Value room = Db().Row(
      "SELECT r.wevoraProjectId, r.matchCode, r.personLimit FROM classRoomPresence p "
      "JOIN classRooms r ON r.id = p.roomId WHERE p.userId = ? ORDER BY p.rowid DESC LIMIT 1",
      {userId});
  if (room.IsNil()) return std::nullopt;
  return play_token::Lesson{
      .world = room["wevoraProjectId"].ToString(),
      .code = std::to_string(room["matchCode"].ToInteger().value_or(0)),
      .places = std::max<std::int64_t>(0, room["personLimit"].ToInteger().value_or(0))};
}

/// The name that the client goes by in a world: the nickname, else the user number. A name longer
/// than a token may carry gets no token.
Reply PlayToken(const Call& call) {
  const std::int64_t userId = users::Caller(call);
  const Value row =
      Db().Row("SELECT nickname, no, isEmployee, isVip FROM users WHERE id = ?", {userId});
  std::string name = row["nickname"].TextOr();
  if (name.empty()) name = row["no"].TextOr();
  const auto& signer = Use<play_token::Signer>();
  const auto now = Use<Gateway>().GetOptions().playTokensByRealClock
                       ? std::chrono::system_clock::now()
                       : WallTime();
  const std::string token =
      signer.Sign(std::to_string(userId), name, row["isEmployee"].ToInteger() == 1, now,
                  LessonOf(userId), row["isVip"].ToInteger().value_or(0) != 0);
  Require(!token.empty(), Reason::BadArguments, "昵称太长，无法进入联机世界");
  return Answer(Record{{"token", token},
                       {"expires_in", std::chrono::seconds(play_token::kLifetime).count()}});
}

Reply PlayTokenKey(const Call&) {
  return Reply::Text(200, Use<play_token::Signer>().PublicKeyPem(), "application/x-pem-file");
}

}  // namespace

void AddOnline(Router& router) {
  router.Add(kApi, {{"GET", "/shop/item-list", ShopItems},
                    {"POST", "/online/play-token", PlayToken},
                    {"GET", "/online/play-token/key", PlayTokenKey}});
}

}  // namespace tovimar::local::lumiko::routes

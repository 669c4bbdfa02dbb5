#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// What the education client's multiplayer part asks: the shop's avatar models (the live-lesson
// rooms are routes/ClassRooms.cpp).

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

}  // namespace

void AddOnline(Router& router) { router.Add(kApi, {{"GET", "/shop/item-list", ShopItems}}); }

}  // namespace tovimar::local::lumiko::routes

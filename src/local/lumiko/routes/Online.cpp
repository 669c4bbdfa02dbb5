#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// What the education client's multiplayer part asks: the shop's avatar models, the users' homes,
// and the live-lesson rooms with their groups and saved switches.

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

/// A user who never used a home has none: the answer then holds no `id`.
Record Room(const Value& row) {
  return {{"id", row["id"]},
          {"match_code", row["matchCode"]},
          {"open_user_id", row["openUserId"]},
          {"wev_ora_id", row["wevoraProjectId"]},
          {"branch_type", row["branchType"]}};
}

Value RoomById(const Call& call) {
  Value row = Db().Row("SELECT * FROM classRooms WHERE id = ?", {call.Integer("room_id")});
  Require(!row.IsNil(), Reason::NotFound, "教室不存在");
  return row;
}

Reply EnterRoom(const Call& call) {
  users::Caller(call);
  const Value row =
      Db().Row("SELECT * FROM classRooms WHERE matchCode = ?", {call.Text("match_code")});
  Require(!row.IsNil(), Reason::NotFound, "匹配码不存在");
  return Answer(Room(row));
}

Reply RoomGroups(const Call& call) {
  users::Caller(call);
  const Value room = RoomById(call);
  List groups;
  for (const Value& row :
       Db().Rows("SELECT * FROM classRoomGroups WHERE roomId = ? ORDER BY userId", {room["id"]})) {
    groups.push_back(Record{{"user_id", row["userId"]}, {"group", row["grp"]}});
  }
  return Answer(groups);
}

Reply RoomInfo(const Call& call) {
  users::Caller(call);
  const Value room = RoomById(call);
  return Answer(Record{{"mode", room["mode"]}, {"voice", 1}, {"students", List{}}});
}

Reply StudentSettlement(const Call& call) {
  const std::int64_t student = users::Caller(call);
  const Value room = RoomById(call);
  return Answer(Record{{"room_id", room["id"]}, {"user_id", student}});
}

/// The service does not see the multiplayer servers, so it knows of no players.
Reply WorldsPopulation(const Call& call) {
  users::Caller(call);
  return Answer(Record{});
}

}  // namespace

void AddOnline(Router& router) {
  router.Add(kApi, {{"GET", "/shop/item-list", ShopItems},
                    {"GET", "/class-room/enter", EnterRoom},
                    {"GET", "/class-room/get-group", RoomGroups},
                    {"GET", "/class-room/get-info", RoomInfo},
                    {"GET", "/class-room/student-settlement", StudentSettlement},
                    {"GET", "/online/get-worlds-peo-num", WorldsPopulation}});
}

}  // namespace tovimar::local::lumiko::routes

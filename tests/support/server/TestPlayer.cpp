#include "tests/support/server/TestPlayer.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace tovimar::test {

Record At(std::int64_t bx, std::int64_t bz, std::int64_t by) {
  const auto middle = [](std::int64_t block) { return static_cast<double>(block) + 0.5; };
  return {{"bx", bx}, {"by", by}, {"bz", bz}, {"x", middle(bx)}, {"y", by}, {"z", middle(bz)}};
}

Record AsUser(Record userinfo, Record place) {
  place.Set("playerInfo", Record{{"userinfo", std::move(userinfo)}});
  return place;
}

void TestPlayer::SendPacket(int id, Record fields) {
  fields.Set("id", id);
  Send(std::move(fields));
}

const Value& TestPlayer::Login(std::string_view username, const Record& request) {
  Record fields{{"username", username}, {"worldId", "7"}};
  fields.Merge(request);
  SendPacket(packet::kLogin, std::move(fields));
  return answer_ = AwaitPacket(packet::kLogin);
}

void TestPlayer::Join(std::string_view username, const Record& request, Record entity) {
  Login(username, request);
  SendPacket(packet::kEntityInfo, std::move(entity));
  Sync();
}

void TestPlayer::Move(Record frame) {
  SendPacket(packet::kEntityInfoList,
             {{"action", "SyncPlayerPosition"}, {"playerEntityInfoList", List{std::move(frame)}}});
  Sync();
}

Value TestPlayer::Ask(std::string_view cmd) {
  SendGeneral("Debug", Record{{"cmd", cmd}});
  return AwaitAction("Debug")["debug"];
}

List TestPlayer::Take(int id, std::string_view action) {
  Sync();
  const auto matches = [&](const Value& msg) {
    return msg["id"] == id && (action.empty() || msg["action"] == action);
  };
  List taken;
  std::ranges::copy_if(inbox, std::back_inserter(taken), matches);
  std::erase_if(inbox, matches);
  return taken;
}

std::vector<std::string> TestPlayer::TakePlayerList() {
  const List lists = Take(packet::kEntityInfoList, "SyncPlayerList");
  if (lists.empty()) {
    ADD_FAILURE() << "no player list has come";
    return {};
  }
  std::vector<std::string> names;
  for (const Value& entry : lists.back()["playerEntityInfoList"].Items()) {
    names.push_back(entry["username"].TextOr());
  }
  std::ranges::sort(names);
  return names;
}

std::vector<std::string> TestPlayer::TakeMovers() {
  std::vector<std::string> names;
  for (const Value& list : Take(packet::kEntityInfoList, "SyncPlayerPosition")) {
    names.push_back(list["playerEntityInfoList"].At(0)["username"].TextOr());
  }
  return names;
}

}  // namespace tovimar::test

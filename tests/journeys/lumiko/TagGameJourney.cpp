#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "host/entities/EntityManager.h"
#include "tests/journeys/lumiko/OnlineJourney.h"

// The tag game's world program is not here, so the journey calls its contact test as that
// program does, every frame.

namespace tovimar::test {
namespace {

using testing::Contains;

namespace common = lumiko::CommonFunc;
using LumikoTagGame = LumikoOnlineJourney;

constexpr int kRoomWorld = 3;
/// Squared, as the contact test takes it.
constexpr double kReach = 4;

TEST_F(LumikoTagGame, AHunterTouchesARunnerAndBothCountersMoveOnce) {
  StartServer();
  App& hunter = StartPerson();
  PublishWorld(hunter, kRoomWorld);
  SignIn(hunter, {.mobile = "13900000031", .nickname = "大猫"});
  App& runner = StartPerson();
  SignIn(runner, {.mobile = "13900000032", .nickname = "小鼠"});

  for (App* app : {&hunter, &runner}) {
    app->Activate();
    common::EnterAutoRoom(kRoomWorld, "room7");
  }
  PlayUntil(hunter, [] { return Other("小鼠") != nullptr; });
  EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["worldType"], "AutoRoom");
  EXPECT_EQ(ruz::GeneralGameClient::GetOptions()["areaSize"], 30000);
  common::SetRoomPlayerType(common::kHunter);
  runner.Activate();
  common::SetRoomPlayerType(common::kRunner);
  PlayUntil(hunter, [] {
    return ruz::UserInfo::Read(Other("小鼠")->GetPlayerInfo()["userinfo"])["roomPlayerType"] ==
           common::kRunner;
  });

  runner.Activate();
  const math::Vec3 there = Use<host::EntityManager>().GetPlayer()->GetPosition();
  hunter.Activate();
  Use<host::EntityManager>().GetPlayer()->SetPosition(there + math::Vec3{1, 0, 0});
  PlayUntil(hunter, [] { return common::GetCatchOtherPlayer(kReach) == common::kRunner; });
  for (App* app : {&hunter, &runner}) {
    PlayUntil(*app, [&] { return std::ranges::count(app->notices, "小鼠被抓了") == 1; });
  }
  // Both keep testing for contact, as the program does; the caught runner counts no more.
  for (int frame = 0; frame < 60; ++frame) {
    for (App* app : {&hunter, &runner}) {
      app->Advance(host::Game::kFrameTime);
      common::GetCatchOtherPlayer(kReach);
    }
  }
  hunter.Activate();
  EXPECT_EQ(common::GetCatchNum(), 1);
  EXPECT_EQ(common::GetCatchedNum(), 0);
  EXPECT_EQ(std::ranges::count(hunter.notices, "小鼠被抓了"), 1);
  runner.Activate();
  EXPECT_EQ(common::GetCatchedNum(), 1);
  EXPECT_EQ(common::GetOwnerRoomPlayerType(), common::kCaught);
  EXPECT_EQ(std::ranges::count(runner.notices, "小鼠被抓了"), 1);
  runner.Shot("lumiko-tag-game-caught");
}

}  // namespace
}  // namespace tovimar::test

/*
 * Plays whole applications against one server and checks in each what the others did: where they
 * stand, what they built, which commands they sent, and what remains after a server is lost. Me,
 * Blocks, Players and Sees answer for the active application, so the order of Activate and
 * PlayUntil calls decides whose state a line reads or changes. The last test starts no server and
 * expects the failure to be told.
 */
#include <algorithm>
#include <cmath>
#include <csignal>
#include <numbers>

#include "engine/gui/Screen.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/entities/EntityManager.h"
#include "host/view/CameraController.h"
#include "host/view/SelectionManager.h"
#include "host/world/SaveWorldHandler.h"
#include "host/world/StoredWorld.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"
#include "tests/journeys/multiplayer/MultiplayerJourney.h"

namespace tovimar::test {
namespace {

using namespace host::block_id;
using testing::AllOf;
using testing::Contains;
using testing::Not;

using Multiplayer = MultiplayerJourney;

host::BlockEngine& Blocks() { return Use<host::BlockEngine>(); }
host::EntityPlayer& Me() { return *Use<host::EntityManager>().GetPlayer(); }

/// Moves the mouse down the middle of the screen until it is on an entity.
bool PointAtEntity() {
  // Stops at the first hit and leaves the mouse there, so the caller can click at the current
  // mouse position.
  for (double y = 100; y < 600; y += 10) {
    Use<gui::Screen>().MoveMouse({640, y});
    const auto pick = host::SelectionManager::MousePickBlock();
    if (pick && pick->entity) return true;
  }
  return false;
}

/// The colour on the screen where that point of the world is drawn; nothing behind the eye.
std::optional<gui::Color> ColourAt(const math::Vec3& point) {
  gui::Screen& screen = Use<gui::Screen>();
  const scene::Viewport size{static_cast<int>(screen.GetSize().width),
                             static_cast<int>(screen.GetSize().height)};
  const auto place = Use<host::CameraController>().GetCamera().Project(point, size);
  // The upper bounds are exclusive because pixels are numbered from 0: with a width of 1280 the
  // last valid column is 1279.
  if (!place || place->x < 0 || place->y < 0 || place->x >= size.width || place->y >= size.height)
    return std::nullopt;
  return screen.Frame().At(static_cast<int>(place->x), static_cast<int>(place->y));
}

// Compares channels by ratio, so a shaded block still counts: (200, 60, 50) is red since 200
// exceeds 120 and 100, while an even grey is not. No colour at all gives false.
bool IsRed(const std::optional<gui::Color>& colour) {
  return colour && colour->r > 2 * colour->g && colour->r > 2 * colour->b;
}
bool IsBlue(const std::optional<gui::Color>& colour) {
  return colour && colour->b > 2 * colour->r && colour->b > 2 * colour->g;
}

TEST_F(Multiplayer, TwoPeopleSeeEachOtherWalkAndOneLeaves) {
  StartServer();
  App& alice = Join("alice");
  alice.Click("online");
  alice.Until("断开连接");
  alice.Shot("multiplayer-menu-connected");
  EXPECT_FALSE(alice.Shows("局域网服务器"));
  alice.Key("esc");
  App& bob = Join("bobby");
  PlayUntil(bob, [] { return Sees("alice"); });
  PlayUntil(alice, [] { return Sees("bobby"); });
  EXPECT_EQ(Players().GetPlayerByUserName("bobby")->GetHeadOnLines().at(0).text, "bobby");

  const math::Vec3 start = Me().GetPosition();
  // The last PlayUntil was alice's, so Me() is her player here; after bob.Activate() below the
  // same call moves bob.
  Me().SetPosition({19206.5, start.y, 19200.5});
  alice.Command("/setblock 19208 5 19202 (0 2 2) 56");
  bob.Activate();
  Me().SetPosition({19200.5, start.y, 19200.5});
  // Waits for the walk and the block together, as both have to cross the server before bob's copy
  // of the world shows them.
  PlayUntil(bob, [&] {
    return ruz::PositionText(Players().GetPlayerByUserName("alice")->GetPosition()) ==
               ruz::PositionText({19206.5, start.y, 19200.5}) &&
           Blocks().GetBlockId({19208, 5, 19202}) == kStone;
  });
  bob.Shot("multiplayer-bob-sees-alice");

  platform_->Publish("alice", "小屋", {{"revision.xml", "1"}});
  ASSERT_TRUE(PointAtEntity());
  // The mouse still rests on the entity that PointAtEntity found, so this click opens the page of
  // alice, whose project was published just above.
  Use<gui::Screen>().Click(Use<gui::Screen>().MousePosition());
  bob.Until("小屋");
  bob.Click("收藏");
  bob.Until("已收藏");
  bob.Shot("multiplayer-user-page");

  alice.Activate();
  alice.Click("online");
  alice.Click("online.disconnect");
  alice.Click("online");
  // This entry was absent while she was connected, so its return shows that the menu has followed
  // the disconnect.
  alice.Until("局域网服务器");
  PlayUntil(bob, [] { return !Sees("alice"); });
}

TEST_F(Multiplayer, EachScreenShowsTheOtherPersonAndWhatTheyBuilt) {
  StartServer();
  App& alice = Join("alice");
  App& bob = Join("bobby");
  // Waiting for the ground makes the height read below a resting one, not one taken in mid-fall.
  PlayUntil(alice, [] { return Sees("bobby") && Me().IsOnGround(); });
  const double floor = Me().GetPosition().y;
  const int feet = static_cast<int>(std::floor(floor));
  // They face each other, eight blocks apart, each with the camera behind.
  const auto stand = [&](App& app, double x, double yaw) {
    app.Activate();
    Me().SetPosition({x, floor, 19200.5});
    Use<host::CameraController>().SetYaw(yaw);
    Use<gui::Screen>().MoveMouse({2, 2});
  };
  stand(alice, 19200.5, 0);
  // The columns stand midway between the two people and three blocks to either side of their line,
  // so neither hides one person from the other. Alice builds the red one and bob the blue one.
  for (int y = feet; y < feet + 3; ++y) Blocks().SetBlock({19204, y, 19197}, {kColorBlock, 0xF00});
  stand(bob, 19208.5, std::numbers::pi);
  for (int y = feet; y < feet + 3; ++y) Blocks().SetBlock({19204, y, 19203}, {kColorBlock, 0x00F});

  // The centre of the middle block of three: with feet at 5 the column fills 5, 6 and 7, and the
  // point lies at 6.5.
  const math::Vec3 red{19204.5, feet + 1.5, 19197.5};
  const math::Vec3 blue{19204.5, feet + 1.5, 19203.5};
  const auto standsAt = [](std::string_view name, double x) {
    const auto other = Players().GetPlayerByUserName(name);
    return other && std::abs(other->GetPosition().x - x) < 0.01;
  };
  // Each waits for the colour the other one built, which can only be on this screen if the block
  // came over the network.
  PlayUntil(alice, [&] { return standsAt("bobby", 19208.5) && IsBlue(ColourAt(blue)); });
  PlayUntil(bob, [&] { return standsAt("alice", 19200.5) && IsRed(ColourAt(red)); });

  // The other person is drawn: hiding them changes what is where they stand.
  for (auto [app, other] : {std::pair{&alice, "bobby"}, std::pair{&bob, "alice"}}) {
    app->Activate();
    EXPECT_TRUE(IsRed(ColourAt(red)) && IsBlue(ColourAt(blue)));
    const math::Vec3 chest =
        Players().GetPlayerByUserName(other)->GetPosition() + math::Vec3{0, 1, 0};
    const auto shown = ColourAt(chest);
    app->Command("/ruz user hidden");
    // A frame has to pass after the command before the screen can show its effect; without it the
    // old picture would be compared with itself.
    app->Advance(host::Game::kFrameTime);
    EXPECT_NE(ColourAt(chest), shown) << other;
    app->Command("/ruz user visible");
    app->Advance(host::Game::kFrameTime);
    EXPECT_EQ(ColourAt(chest), shown) << other;
    app->Shot(fmt::format("multiplayer-{}-sees-{}", app == &alice ? "alice" : "bobby", other));
  }
}

TEST_F(Multiplayer, ConnectingToAnotherProjectLoadsItFirst) {
  StartServer();
  // The lambda below holds this by reference, so it has to be set by Publish before the first
  // connect call.
  std::int64_t hut = 0;
  const auto connect = [&](App& app) {
    app.Command(fmt::format("/ruz connect -serverPort={} {}", port_.Text(), hut));
    app.Until("即将离开【shared】");
    app.Click("Yes");
    PlayUntil(app, [&] {
      ruz::GeneralGameWorld* world = Use<ruz::AppGeneralGameClient>().GetWorld();
      // The null check must stay first: Players() throws while no shared world is open, which can
      // be the case during the change of worlds.
      return world && world->IsLogin() && Players().GetMainPlayer() != nullptr;
    });
    EXPECT_EQ(Use<host::WorldCommon>().GetProjectId(), hut);
    EXPECT_EQ(Use<ruz::AppGeneralGameClient>().GetWorld()->GetWorldId(), std::to_string(hut));
  };
  App& alice = StartInWorld("alice");
  platform_.AddUser("carol");
  hut = platform_->Publish(
      "carol", "hut",
      {{std::string(host::kWorldConfigFile), host::WorldConfig().Serialize()},
       {std::string(host::kTagFile), host::SaveWorldHandler::Serialize({{"name", "小屋"}})},
       {std::string(host::kRevisionFile), "1"}});
  connect(alice);
  App& bob = StartInWorld("bobby");
  connect(bob);
  PlayUntil(bob, [] { return Sees("alice"); });
  PlayUntil(alice, [] { return Sees("bobby"); });
}

TEST_F(Multiplayer, BlocksReachThoseWhoAreThereAndThoseWhoComeLater) {
  constexpr host::BlockPos kSignPos{19203, 9, 19200};
  constexpr host::BlockPos kLeverPos{19204, 9, 19200};
  // Lays the blocks out in rows of 100: 0 goes to (19220, 6, 19220) and 4999 to (19319, 6, 19269),
  // so 5000 numbers fill 50 rows without overlap.
  const auto place = [](int i) { return host::BlockPos{19220 + i % 100, 6, 19220 + i / 100}; };
  const auto hasAll = [&] {
    for (int i = 0; i < 5000; ++i) {
      // The colour data wraps after 4095, so block 4096 has data 0 again; the same formula is used
      // when placing them.
      if (Blocks().GetBlock(place(i)) != host::Block{kColorBlock, i % 4096}) return false;
    }
    const auto sign = Blocks().GetBlockEntity(kSignPos);
    return sign && sign->GetCommand() == "你好" && Blocks().GetBlockId(kLeverPos) == kLever;
  };
  StartServer();
  App& alice = Join("alice");
  App& bob = Join("bobby");
  PlayUntil(alice, [] { return Sees("bobby"); });

  Blocks().SetBlock(kSignPos, {kSign});
  Blocks().SetBlock(kLeverPos, {kLever});
  for (int i = 0; i < 5000; ++i) Blocks().SetBlock(place(i), {kColorBlock, i % 4096});
  // Bob has the last block before the sign is edited, so the text has to reach him as a later
  // change to a world he already shares.
  PlayUntil(bob, [&] { return Blocks().GetBlockId(place(4999)) != 0; });
  alice.Activate();
  const auto sign = Blocks().GetBlockEntity(kSignPos);
  sign->BeginEdit();
  sign->SetCommand("你好");
  sign->EndEdit();
  PlayUntil(bob, hasAll);
  // Carol joins when all is built and edited, so she has to receive it as the present state, not
  // as changes she witnessed.
  PlayUntil(Join("carol"), hasAll);

  // The stone comes after the lever, so once it is there the lever would be too.
  const auto flipAndWait = [&](host::BlockPos stone) {
    alice.Activate();
    Blocks().ActivateBlock(kLeverPos);
    Blocks().SetBlock(stone, {kStone});
    // Read before PlayUntil turns to bob, so this is the lever as alice has it after the flip.
    const host::Block flipped = Blocks().GetBlock(kLeverPos);
    PlayUntil(bob, [&] { return Blocks().GetBlockId(stone) == kStone; });
    return flipped;
  };
  const host::Block on = flipAndWait({19210, 9, 19200});
  // Bob is active here: he has the stone, but his lever has not followed hers.
  EXPECT_NE(Blocks().GetBlock(kLeverPos), on);
  alice.Command("/ruz setSyncForceBlock 19204 9 19200 on");
  // Two flips are needed. The first takes alice's lever back to the state bob's never left, which
  // would prove nothing; the second sets it to the flipped state, which he can only have through
  // the forced sync.
  flipAndWait({19211, 9, 19200});
  flipAndWait({19212, 9, 19200});
  PlayUntil(bob, [&] { return Blocks().GetBlock(kLeverPos) == on; });
}

TEST_F(Multiplayer, CommandsAreRelayedOnceAndTheServerAnswersQuestions) {
  StartServer();
  App& alice = Join("alice");
  App& bob = Join("bobby");
  PlayUntil(alice, [] { return Sees("bobby"); });

  alice.Command("/ruz cmd -to=self tip mine");
  alice.Command("/ruz cmd tip hello");
  alice.Command("/ruz cmd -to=other tip theirs");
  // The command sent last is awaited, so the earlier ones have had their turn before the notices
  // are counted.
  PlayUntil(bob, [&] { return std::ranges::count(bob.notices, "theirs") > 0; });
  // Alice sent this one herself, so a count of one also shows that the relay does not hand her a
  // second copy.
  EXPECT_THAT(alice.notices, Contains("hello").Times(1));
  EXPECT_THAT(bob.notices, Contains("hello").Times(1));
  EXPECT_THAT(alice.notices, AllOf(Contains("mine"), Not(Contains("theirs"))));
  EXPECT_THAT(bob.notices, Not(Contains("mine")));

  alice.Command("/ruz debug playerinfo");
  alice.Until("lastTick");
  alice.Shot("multiplayer-debug");

  // The same world again: only the options change, and the password is not shown.
  alice.Command("/ruz connect -password=hunter2 12706");
  alice.Command("/ruz debug options");
  alice.Until("password");
  EXPECT_TRUE(alice.Shows("***"));
  EXPECT_FALSE(alice.Shows("hunter2"));
  // Still seeing bobby shows that the repeated connect did not drop the shared world.
  EXPECT_TRUE(Sees("bobby"));
}

TEST_F(Multiplayer, ALostServerIsFoundAgain) {
  StartServer();
  App& alice = Join("alice");
  Join("bobby");
  PlayUntil(alice, [] { return Sees("bobby") && Me().IsOnGround(); });
  const math::Vec3 position = Me().GetPosition();

  server_->Signal(SIGKILL);
  // The old process has to be gone before StartServer below can use the same port again.
  ASSERT_TRUE(server_->Wait());
  PlayUntil(alice, [] { return Me().GetHeadOnLines().back().text == "已掉线, 处于离线模式中."; });
  EXPECT_FALSE(Sees("bobby"));
  alice.Shot("multiplayer-offline");

  StartServer();
  // No connect command is given after the restart: both clients have to return by themselves
  // before alice can see bobby.
  PlayUntil(alice, [] { return Sees("bobby"); });
  EXPECT_EQ(Me().GetPosition(), position);
  EXPECT_EQ(Me().GetHeadOnLines().front().text, "alice");
}

TEST_F(Multiplayer, WithoutAControlServerThePersonIsTold) {
  App& alice = StartInWorld("alice");
  Connect(alice);
  alice.Advance(6s);
  alice.Until("无法链接到这个服务器");
}

}  // namespace
}  // namespace tovimar::test

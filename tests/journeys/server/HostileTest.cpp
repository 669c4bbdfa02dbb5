/*
 * Sends a server damaged, mistyped, forged and oversized traffic and checks that the harm stays
 * with the sender. Ann and Bob join before each test as well-behaved witnesses, and the
 * misbehaving clients connect beside them. After each test the teardown has Ann move and Bob see
 * it, so a test passes only if the server still serves both. Where a check is about new packets,
 * older ones are taken out first.
 */
#include <cmath>
#include <limits>
#include <random>

#include "tests/support/server/ServerTest.h"
#include "tests/support/server/TestPlayer.h"

namespace tovimar::test {
namespace {

using namespace packet;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr std::string_view kState = "WorkerThread1";

std::string Frame(const Value& body) {
  std::string frame;
  net::Envelope::Append(frame, kState, "402", {body, {.enabled = false}});
  return frame;
}

/// Ann and Bob play in a world with areas while others misbehave. The server runs in this process,
/// so that an exception in any of its states fails the test.
class HostileTest : public ServerTest {
 protected:
  HostileTest() {
    StartServer({}, R"(<World areaSize="128" isEnablePlayerSelfAreaSize="true"/>)");
    ann_.emplace(port_, kState).Join("ann");
    bob_.emplace(port_, kState).Join("bob");
    ann_->Take(kEntityInfo);
  }

  // Bob's earlier movers are cleared first, because ElementsAre accepts exactly one entry, Ann.
  void TearDown() override {
    bob_->TakeMovers();
    ann_->Move(At(2, 2));
    EXPECT_THAT(bob_->TakeMovers(), ElementsAre("ann"));
    EXPECT_EQ(bob_->Ask("ping"), Value(true));
  }

  // Optional, so that the constructor can start the server before it creates the players that
  // connect to it.
  std::optional<TestPlayer> ann_, bob_;
};

TEST_F(HostileTest, RandomAndDamagedBytesEndOnlyTheirOwnConnection) {
  std::mt19937 random(1);
  const std::string sound = Frame(Record{{"id", kLogin}, {"worldId", "9"}, {"options", At(1, 1)}});
  for (int round = 0; round < 200; ++round) {
    std::string bytes = sound;
    // Round 0 overwrites one byte and round 199 makes 200 writes, some of which may hit the same
    // position.
    for (int i = 0; i <= round; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
    RawSocket socket(reserved_.Number());
    socket.SendFrame(Frame(Record{{"url", "ping"}}));
    socket.SendFrame(bytes);
    socket.Send(bytes);
  }
  RawSocket last(reserved_.Number());
  last.SendFrame("\xc1");
  // The server runs in this process, so it has to be given its turn with the sockets before Ann's
  // logouts are checked.
  EXPECT_TRUE(RunUntil([&] { return last.IsClosedByPeer(); }));
  EXPECT_THAT(ann_->Take(kLogout), IsEmpty());
}

TEST_F(HostileTest, EveryPacketMayHaveFieldsMissingOrOfAnyType) {
  using Limits = std::numeric_limits<std::int64_t>;
  // NaN and 1e300 fit no 64-bit integer, so a bare cast of them would be undefined behaviour; the
  // two limits provoke overflow in later arithmetic.
  const List oddities{{},
                      true,
                      "text",
                      -1,
                      0.5,
                      Limits::min(),
                      Limits::max(),
                      std::nan(""),
                      1e300,
                      List{Value(), 1, List{}},
                      Record{{"id", Record()}}};
  const auto names = text::Words(
      "entityId username name x y z bx by bz tick playerInfo userinfo worldCount is_employee data "
      "playerEntityInfoList packets action blockIndex blockEntityPacketData worldId worldName "
      "worldType worldKey options areaSize isSyncGroup isSyncBlock isSyncCmd roomLimitTime state "
      "playerId cmd debug text");
  TestPlayer mallory(port_, kState);
  for (const Value& odd : oddities) {
    Record flat;
    for (const std::string& name : names) flat.Set(name, odd);
    // Keeps the odd fields but puts well-formed containers around some of them, so that code
    // behind the check of the outer type is reached too.
    Record nested = flat;
    nested.Merge(
        {{"playerInfo", Record{{"userinfo", flat}}}, {"playerEntityInfoList", List{flat, odd}}});

    mallory.Login("mallory", flat);
    mallory.Join("mallory", {{"options", flat}}, nested);
    for (const char* action : {"PlayerOptions", "SyncCmd", "SyncBlock", "Debug", "BrindleMoor"}) {
      mallory.SendGeneral(action, odd);
      mallory.SendGeneral(action, flat);
    }
    for (int id = 132; id > kLogin; --id) {
      mallory.SendPacket(id, flat);
      mallory.SendPacket(id, nested);
    }
    mallory.Send(odd);
    mallory.Sync();
    Advance(2s);
  }
  for (const int id : {kLogout, kEntityInfo}) {
    for (const Value& news : ann_->Take(id)) EXPECT_NE(news["username"], Value("bob"));
  }
}

TEST_F(HostileTest, NobodyCanSpeakForTheServer) {
  const Record logout{{"id", kLogout}, {"entityId", ann_->EntityId()}};
  const Record block{{"id", kBlock}, {"blockIndex", 1}};
  Record smuggler = block;
  smuggler.Set("blockEntityPacketData", logout);
  // Of the three inner packets Ann gets one: the bare logout is dropped, the block arrives without
  // its blockEntityPacketData, and the nested kMultiple, which holds only a logout, disappears
  // whole.
  bob_->SendPacket(
      kMultiple,
      {{"packets", List{logout, smuggler, Record{{"id", kMultiple}, {"packets", List{logout}}}}}});
  EXPECT_EQ(ann_->AwaitPacket(kMultiple)["packets"], Value(List{block}));

  ann_->Take(kEntityInfoList);
  bob_->SendPacket(kEntityInfoList, {{"action", "SyncPlayerList"}});
  EXPECT_EQ(ann_->AwaitPacket(kEntityInfoList)["action"], Value("SyncPlayerPosition"));
}

TEST_F(HostileTest, WhatOneClientMakesTheServerHoldIsBounded) {
  TestPlayer mallory(port_, kState);
  for (const char* field : {"username", "worldId", "worldName", "worldType", "worldKey"}) {
    const Value answer = mallory.Login("mallory", {{field, std::string(2000, 'x')}});
    EXPECT_EQ(answer["result"], Value("failed")) << field;
    EXPECT_TRUE(answer["errmsg"].IsString());
  }

  mallory.Join("mallory");
  for (int i = 0; i < 100; ++i) {
    const Record ballast{{fmt::format("key{}", i), std::string(10'000, 'x')}};
    Record frame = ballast;
    // Every round brings a new key, so keeping them all would take 100 * 2 * 10,000 bytes, and the
    // 32 data indexes another 320,000. The list sent to a late player must stay under 140,000.
    frame.Merge({{"playerInfo", ballast}, {"data", List{List{i % 32, std::string(10'000, 'x')}}}});
    mallory.SendPacket(kEntityInfoList, {{"playerEntityInfoList", List{frame}}});
  }
  mallory.Move(At(9, 9));
  TestPlayer late(port_, kState);
  late.Join("late");
  const Value list = late.AwaitPacket(kEntityInfoList);
  EXPECT_THAT(list["playerEntityInfoList"].Items(), SizeIs(3));
  EXPECT_LT(Frame(list).size(), 140'000u);

  mallory.SendPacket(kEntityInfoList, {{"playerEntityInfoList", List(5000, Record())}});
  EXPECT_TRUE(RunUntil([&] { return mallory.IsClosed(); }));
}

TEST_F(HostileTest, AHugeMessageDoesNotFloodTheLog) {
  const std::string ballast(1 << 20, 'x');
  const std::size_t before = log_.Text().size();
  TestPeer mallory(port_, "403");
  mallory.Send(Record{{"text", "a small one"}});
  mallory.Send(Record{{"text", ballast}});
  mallory.Send(Record{{ballast, 1}});
  mallory.Send(List(100'000, List{}));
  mallory.Send(Record{
      {"id", kWorldServer}, {"worldId", ballast}, {"worldName", ballast}, {"worldKey", ballast}});
  // The answer to the last message shows that the server has come to the end of the big ones, so
  // the log can be measured now.
  mallory.AwaitPacket(kWorldServer);
  ASSERT_LT(log_.Text().size() - before, 50'000u);
  EXPECT_THAT(log_.Text(), testing::HasSubstr("a small one"));
}

// Any player may switch on the log of every packet that its state receives.
TEST_F(HostileTest, APlayerWhoSwitchesOnThePacketLogCannotFloodIt) {
  TestPlayer mallory(port_, kState);
  mallory.Join("mallory");
  const auto toggle = [&] {
    mallory.SendGeneral("Debug", Record{{"cmd", "debug"}, {"debug", "NetDebug"}});
  };
  toggle();
  mallory.Sync();
  // Measured after the Sync, when the packet log is already on. The second toggle sends the same
  // command to switch it off again.
  const std::size_t before = log_.Text().size();
  mallory.SendPacket(kChat, {{"text", std::string(1 << 20, 'x')}});
  mallory.SendPacket(kChat, {{"text", "a small one"}});
  mallory.Sync();
  toggle();
  EXPECT_LT(log_.Text().size() - before, 50'000u);
  EXPECT_THAT(log_.Text().substr(before), testing::HasSubstr("a small one"));
}

TEST_F(HostileTest, ClientsThatNeverReadAreDroppedInTheMiddleOfABroadcast) {
  auto settings = net::Transport::Current().Settings();
  settings.maxUnsentBytes = 1 << 20;
  // A text of one repeated letter would compress to almost nothing, and the unsent bytes would
  // hardly ever reach the limit.
  settings.compression.enabled = false;
  net::Transport::Current().Configure(settings);
  // Holds the sockets open to the end of the test, so that the server has to drop them itself.
  std::deque<RawSocket> deaf;
  for (int i = 0; i < 3; ++i) {
    RawSocket& socket = deaf.emplace_back(reserved_.Number());
    for (const Record& msg : {Record{{"url", "ping"}}, Record{{"id", kLogin}, {"worldId", "7"}},
                              Record{{"id", kEntityInfo}}}) {
      socket.SendFrame(Frame(msg));
    }
    ann_->AwaitPacket(kEntityInfo);
  }

  const std::string text(256 << 10, 'x');
  std::size_t dropped = 0;
  // Four texts of 256 KiB make up the 1 MiB limit, but the system's socket buffers take in some
  // first, so up to 400 are allowed.
  for (int sent = 0; dropped < deaf.size() && sent < 400; ++sent) {
    ann_->SendPacket(kChat, {{"text", text}});
    // Compared inside ASSERT_TRUE, since ASSERT_EQ would print both long texts on a failure. Bob
    // reads every message, which keeps him from falling behind like the deaf ones.
    ASSERT_TRUE(bob_->AwaitPacket(kChat)["text"] == text);
    dropped += bob_->Take(kLogout).size();
  }
  EXPECT_EQ(dropped, deaf.size());
  EXPECT_EQ(ann_->Ask("WorldInfo")["playerCount"], Value(2));
}

}  // namespace
}  // namespace tovimar::test

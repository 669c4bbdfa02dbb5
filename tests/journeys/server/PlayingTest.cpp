/*
 * Plays whole sessions with several test players and compares what one of them does with what the
 * others receive. In the tests on real processes, a player first gets a world's way from the
 * control server, then joins the worker named in that answer. The long tests join a server started
 * by the fixture and move its clock by hand. The order of joining matters throughout, because
 * expected player lists, entity ids and groups depend on it.
 */
#include <csignal>
#include <deque>

#include "tests/journeys/server/ServerProcess.h"
#include "tests/support/server/ServerTest.h"
#include "tests/support/server/TestPlayer.h"

namespace tovimar::test {
namespace {

using namespace packet;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

Record Options(Record options) { return {{"options", std::move(options)}}; }

// The two ids differ: "id" is the packet type, while "blockId" is the block placed at that index.
Record Block(std::int64_t index, int id) {
  return {{"id", kBlock}, {"blockIndex", index}, {"blockId", id}};
}

// The playerId is that of the player receiving the copy, even when the source is the sender. This
// ties both halves of an exchange to the same newcomer.
void SendSync(TestPlayer& from, const TestPlayer& newcomer, std::string_view state,
              Record fields = {}) {
  fields.Merge({{"state", fmt::format("SyncBlock_{}", state)}, {"playerId", newcomer.EntityId()}});
  from.SendGeneral("SyncBlock", std::move(fields));
}

// A wrong state fails the test but still returns the data, so the caller carries on with whatever
// arrived.
Value AwaitSync(TestPlayer& player, std::string_view state) {
  Value data = player.AwaitAction("SyncBlock");
  EXPECT_EQ(data["state"].TextOr(), fmt::format("SyncBlock_{}", state));
  return data;
}

/// Plays both sides of a block synchronisation, and gives what the newcomer ends up with.
Value CopyBlocks(TestPlayer& newcomer, TestPlayer& source, const Value& blocks) {
  List indexes;
  for (const Value& block : blocks.Items()) indexes.push_back(block["blockIndex"]);
  AwaitSync(newcomer, "Begin");
  SendSync(newcomer, newcomer, "RequestBlockIndexList");
  EXPECT_EQ(AwaitSync(source, "RequestBlockIndexList")["playerId"], newcomer.EntityId());
  SendSync(source, newcomer, "ResponseBlockIndexList", {{"blockIndexList", indexes}});
  // The newcomer requests the list as it received it, not the local one, so an index altered on
  // the way would show up when the source reads the request.
  const Value offered = AwaitSync(newcomer, "ResponseBlockIndexList")["blockIndexList"];
  SendSync(newcomer, newcomer, "RequestSyncBlock", {{"blockIndexList", offered}});
  EXPECT_EQ(AwaitSync(source, "RequestSyncBlock")["blockIndexList"], Value(indexes));
  SendSync(source, newcomer, "ResponseSyncBlock", {{"blockList", blocks}});
  Value copied = AwaitSync(newcomer, "ResponseSyncBlock")["blockList"];
  SendSync(newcomer, newcomer, "Finish");
  newcomer.Sync();
  return copied;
}

/// Players against the real program.
class PlayingTest : public RuntimeTest {
 protected:
  /// Asks the control server the way until the answer is the expected one, since reports lag.
  Value AwaitWay(std::string_view worldId, const std::function<bool(const Value&)>& isExpected) {
    // Every round asks again over the same connection. If time runs out, the failure shows the
    // last answer, which is still returned, so callers may go on with an unexpected way.
    TestPeer client(control_.Text(), "403");
    Value way;
    EXPECT_TRUE(RunUntil([&] {
      client.Send(Record{{"id", kWorldServer}, {"worldId", worldId}});
      return isExpected(way = client.AwaitPacket(kWorldServer));
    })) << way;
    return way;
  }
  Value AwaitWay(std::string_view worldId, std::string_view field) {
    return AwaitWay(worldId, [&](const Value& way) { return !way[field].IsNil(); });
  }

  // The port and thread come from the answer, so the player connects to the worker that was
  // assigned to the world. The request carries the same world id and key.
  TestPlayer& Follow(const Value& way, std::string_view name, Record request = {}) {
    request.Merge({{"worldId", way["worldId"]}, {"worldKey", way["worldKey"]}});
    TestPlayer& player = players_.emplace_back(way["port"].TextOr(), way["threadName"].TextOr());
    player.Join(name, request);
    return player;
  }

  std::string Example(std::string_view name, const std::string& workerPort = {}) {
    return ExampleConfig(name, {{"9000", control_.Text()}, {"9001", workerPort}});
  }

  const ReservedPort control_;
  // A deque keeps references to its elements valid when more are added at the end, so tests can
  // hold earlier players while others join. A vector could move them.
  std::deque<TestPlayer> players_;
};

TEST_F(PlayingTest, TwoPlayersMeetMoveChatAndPart) {
  ServerProcess server(Example("config.xml"));
  ASSERT_TRUE(server.WaitUntilLinked()) << server.Errors();
  TestPlayer& ann = Follow(AwaitWay("12345", "ip"), "ann");
  TestPlayer& bob = Follow(AwaitWay("12345", "worldKey"), "bob");
  EXPECT_EQ(ann.WorldKey(), fmt::format("127.0.0.1_{}_WorkerThread1_12345_1_1", control_.Text()));
  EXPECT_EQ(bob.WorldKey(), ann.WorldKey());
  EXPECT_THAT(bob.TakePlayerList(), ElementsAre("ann"));
  // The one who was there first learns of the newcomer through an entity packet, whereas the
  // newcomer gets a player list.
  EXPECT_EQ(ann.AwaitPacket(kEntityInfo)["entityId"], bob.EntityId());
  EXPECT_EQ(AwaitWay("another", "ip")["threadName"], Value("WorkerThread2"));

  ann.Move(At(40, 2));
  EXPECT_EQ(bob.AwaitPacket(kEntityInfoList)["playerEntityInfoList"].At(0)["x"], Value(40.5));
  bob.SendPacket(kChat, {{"text", "你好"}});
  EXPECT_EQ(ann.AwaitPacket(kChat)["text"], Value("你好"));

  bob.SendPacket(kLogout);
  const Value notice = Record{{"id", kLogout},
                              {"entityId", bob.EntityId()},
                              {"username", "bob"},
                              {"reason", "玩家主动下线"}};
  EXPECT_EQ(ann.AwaitPacket(kLogout), notice);
  EXPECT_EQ(bob.AwaitPacket(kLogout), notice);
  // Checked only after bob's own logout notice has arrived, so an echo of his chat sent before it
  // would already be here.
  EXPECT_THAT(bob.Take(kChat), IsEmpty());

  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0) << server.Errors();
}

TEST_F(PlayingTest, BlocksPassFromPlayerToPlayer) {
  ServerProcess server(Example("config.xml"));
  ASSERT_TRUE(server.WaitUntilLinked()) << server.Errors();
  const Record syncing = Options({{"isSyncBlock", true}});
  const Value way = AwaitWay("7", "ip");
  TestPlayer& first = Follow(way, "a", syncing);
  // With nobody in the world to copy from, the request for indexes is answered with Finish
  // straight away.
  AwaitSync(first, "Begin");
  SendSync(first, first, "RequestBlockIndexList");
  AwaitSync(first, "Finish");
  SendSync(first, first, "Finish");

  List built;
  // The indexes start above 4,294,967,295, so they would be cut short in 32 bits. The block ids
  // cycle from 0 to 6.
  for (int i = 0; i < 4096; ++i) built.push_back(Block(4'503'000'200 + i, i % 7));
  TestPlayer& second = Follow(way, "b", syncing);
  const Value copied = CopyBlocks(second, first, built);
  first.SendPacket(kMultiple, {{"action", "SyncBlock"}, {"packets", List{Block(1, 62)}}});
  EXPECT_EQ(second.AwaitPacket(kMultiple)["packets"], Value(List{Block(1, 62)}));

  first.Close();
  // Waiting for the logout makes sure the server has dropped the first player, leaving the second
  // as the only source for the next newcomer.
  second.AwaitPacket(kLogout);
  // The second player passes on what it received, so one comparison covers both hops. EXPECT_TRUE
  // keeps a failure from printing thousands of blocks.
  EXPECT_TRUE(CopyBlocks(Follow(way, "c", syncing), second, copied) == Value(built));
}

TEST_F(PlayingTest, WorldsSpreadOverWorkersAndPlayersFindThemThere) {
  const ReservedPort firstPort, secondPort;
  ServerProcess control(Example("control.xml"));
  ASSERT_TRUE(control.WaitUntilLinked()) << control.Errors();
  ServerProcess first(Example("worker.xml", firstPort.Text()));
  ServerProcess second(Example("worker.xml", secondPort.Text()));
  // Both workers must be linked before any way is requested, since the test needs the two worlds
  // on different ports.
  ASSERT_TRUE(first.WaitUntilLinked() && second.WaitUntilLinked());

  const Value one = AwaitWay("1", "ip");
  TestPlayer& ann = Follow(one, "ann");
  TestPlayer& bob =
      Follow(AwaitWay("2", [&](const Value& way) { return way["port"] != one["port"]; }), "bob");
  EXPECT_EQ(Follow(AwaitWay("1", "worldKey"), "cy").WorldKey(), ann.WorldKey());
  EXPECT_EQ(Follow(AwaitWay("2", "worldKey"), "di").WorldKey(), bob.WorldKey());
  // Four players on two workers: the total seen from bob's worker must include those on the other
  // one, so it is polled until it catches up.
  EXPECT_TRUE(RunUntil([&] { return bob.Ask("StatisticsInfo")["totalClientCount"] == 4; }));
}

/// Where minutes must pass, the server runs in this process on the virtual clock.
class LongPlayTest : public ServerTest {
 protected:
  TestPlayer& Join(std::string_view name, const Record& request = {}, Record entity = At(1, 1)) {
    TestPlayer& player = players_.emplace_back(port_, "WorkerThread1");
    player.Join(name, request, std::move(entity));
    return player;
  }

  std::deque<TestPlayer> players_;
};

TEST_F(LongPlayTest, ALostPlayerStaysAsAnAvatarForSevenMinutes) {
  environment_.settings["IsDevEnv"] = "true";
  StartServer();
  TestPlayer& ann = Join("ann");
  Join("bob").Close();
  const Value notice = ann.AwaitPacket(kPlayerInfo);
  EXPECT_EQ(notice["username"], Value("bob"));
  EXPECT_EQ(notice["state"], Value("offline"));

  // Looking after every minute catches a logout that comes too early. None may come through minute
  // 7, and exactly one must have come by minute 8.
  for (int minute = 1; minute <= 7; ++minute) {
    Advance(1min);
    EXPECT_THAT(ann.Take(kLogout), IsEmpty()) << minute;
  }
  Advance(1min);
  EXPECT_EQ(ann.Take(kLogout),
            (List{Record{{"id", kLogout}, {"entityId", 2}, {"username", "bob"}}}));
}

TEST_F(LongPlayTest, AClassSplitsIntoGroupsAndPlaysARoom) {
  StartServer();
  const Record inClass = Options({{"isSyncGroup", true}});
  for (int i = 1; i <= 11; ++i) Join(fmt::format("s{}", i), inClass);
  TestPlayer& teacher = Join("teacher", inClass, AsUser({{"is_employee", true}}));
  // Positions follow the order of joining, so index 9 is s10 and index 10 is s11.
  TestPlayer &first = players_[0], &tenth = players_[9], &eleventh = players_[10];
  EXPECT_THAT(eleventh.TakePlayerList(), IsEmpty());
  // Ten students fill the first group and s11 starts the next, so s11 sees nobody. The teacher
  // sees the first ten, but is seen moving by both groups.
  EXPECT_THAT(teacher.TakePlayerList(), SizeIs(10));

  for (TestPlayer* mover : {&first, &eleventh, &teacher}) mover->Move(At(9, 9));
  EXPECT_THAT(tenth.TakeMovers(), ElementsAre("s1", "teacher"));
  EXPECT_THAT(eleventh.TakeMovers(), ElementsAre("teacher"));
  EXPECT_THAT(teacher.TakeMovers(), ElementsAre("s1"));

  std::string roles;
  for (TestPlayer& player : players_) {
    player.SendPacket(kRoomStart, {{"roomType", 1}, {"roomLimitTime", 60}});
    // Waiting for each notice before the next player starts fixes the order of the roles: one G,
    // then three N, repeated over twelve players.
    const Value notice = first.AwaitPacket(kRoomStart);
    EXPECT_EQ(notice["entityId"], player.EntityId());
    roles += notice["roomPlayType"].TextOr().front();
  }
  EXPECT_EQ(roles, "GNNNGNNNGNNN");

  // The waits add up to 11, 42 and 60 seconds. At 42 seconds the limit is 18, which is what
  // remains of the 60 requested.
  for (const auto& [wait, state, limit] : {std::tuple{11s, 3, 30}, {31s, 4, 18}, {18s, 5, 0}}) {
    // Stopping one second short shows that the change comes neither early nor late.
    Advance(wait - 1s);
    EXPECT_THAT(eleventh.Take(kRoomUpdate), IsEmpty());
    Advance(1s);
    EXPECT_EQ(eleventh.Take(kRoomUpdate),
              (List{Record{{"id", kRoomUpdate}, {"roomState", state}, {"timeLimit", limit}}}));
  }
  // State 5 is the last one: another minute brings no further update.
  Advance(1min);
  EXPECT_THAT(eleventh.Take(kRoomUpdate), IsEmpty());
}

}  // namespace
}  // namespace tovimar::test

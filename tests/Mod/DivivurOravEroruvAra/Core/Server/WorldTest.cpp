/*
 * Drives the server's worlds without any network: players are made straight through a world's
 * player manager, time moves by Advance, and the results are read back from the worlds and the
 * WorldManager. A small set of helpers opens a world, names its key, enters a player and moves
 * him, and the tests combine them. The tests go through the choice of a copy at login, player
 * counts and timeouts, the player list, tracks and rooms, the block database, and the merging of
 * two copies of a world. Most state sits in services reached through Use, so the order of logins,
 * logouts and Advance calls within a test decides what it sees.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerEntityInfoList.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WrittenPacket.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorldManager.h"
#include "tests/support/server/ServerTest.h"

namespace tovimar::ruz {
namespace {

using server::BlockManager;
using server::RoomManager;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Optional;
using testing::SizeIs;

/// Worlds whose players have no connection.
class WorldTest : public test::ServerTest {
 protected:
  // The limit of two players is what lets the tests fill a copy cheaply: after two Enter calls the
  // next login without a key must go to another copy.
  WorldTest() {
    Configure(test::ServerConfig("9000", "9000", {}, R"(<World maxClientCount="2"/>)"));
  }

  // Passing true lets the manager open a world when none fits; with false the same request gives
  // null while nothing runs. It may equally return a copy that already runs, so two calls can
  // yield the same world.
  static std::shared_ptr<World> Get(WorldRequest request = {"7"}) {
    return Use<WorldManager>().GetWorld(std::move(request), true);
  }
  static std::string Key(std::string_view rest) {
    return fmt::format("127.0.0.1_9000_main_{}", rest);
  }

  // Callers may drop the returned pointer: the player still counts as online, since the world
  // holds on to him by itself.
  static std::shared_ptr<Player> Enter(World& world) {
    auto player = world.GetPlayerManager().CreatePlayer({}, {});
    world.GetPlayerManager().AddPlayer(*player);
    return player;
  }

  // The height comes last, unlike in the packet, because nearly all callers keep to the default of
  // 5.
  static void Walk(Player& player, std::int64_t x, std::int64_t z, std::int64_t y = 5) {
    PacketPlayerEntityInfo frame({.bx = x, .by = y, .bz = z});
    player.SetPlayerEntityInfo({&frame, 1});
  }
};

// Two players fill 7_1_1, so from here on a login without a key needs a second copy.
TEST_F(WorldTest, ALoginGetsTheFirstCopyWithRoomUnlessItNamesOne) {
  EXPECT_EQ(Use<WorldManager>().GetWorld({"7"}, false), nullptr);
  const auto first = Get();
  EXPECT_EQ(first->GetWorldKey(), Key("7_1_1"));
  const auto player = Enter(*first);
  Enter(*Get());

  // The order matters, as the first case opens 7_1_2, to which later ones fall back. A key of this
  // world is honoured even if that copy is full (7_1_1) or not open yet (7_1_9). A key with
  // another world id, another middle part or another thread name is ignored.
  for (const auto& [asked, given] : std::vector<std::pair<std::string, std::string>>{
           {"", "7_1_2"},
           {Key("7_1_1"), "7_1_1"},
           {Key("7_1_9"), "7_1_9"},
           {Key("8_1_1"), "7_1_2"},
           {Key("7_11_1"), "7_1_2"},
           {"127.0.0.1_9000_WorkerThread1_7_1_1", "7_1_2"}}) {
    EXPECT_EQ(Get({.worldId = "7", .worldKey = asked})->GetWorldKey(), Key(given)) << asked;
  }
  // Three copies after six requests show that the ignored keys opened nothing, and the zeros that
  // asking for a world does not by itself count a player.
  EXPECT_EQ(Use<WorldManager>().GetWorldClientCount().worldClientCounts,
            (std::map<std::string, std::int64_t>{
                {Key("7_1_1"), 2}, {Key("7_1_2"), 0}, {Key("7_1_9"), 0}}));

  // The logout leaves one place free in the first copy, so the next request finds it again. The
  // room type asked for does not touch a copy that already runs: its limit stays 2, while a new
  // AutoRoom world gets 12.
  first->GetPlayerManager().Logout(*player, {});
  EXPECT_EQ(Get({.worldId = "7", .worldType = "AutoRoom"}), first);
  EXPECT_EQ(first->GetMaxClientCount(), 2);
  EXPECT_EQ(Get({.worldId = "8", .worldType = "AutoRoom"})->GetMaxClientCount(), 12);
  EXPECT_EQ(Get({.worldId = "9", .worldType = "Server"})->GetMaxClientCount(), 2);
}

// The state's count is kept as players come and go; it must agree with the worlds' own counts.
TEST_F(WorldTest, TheStateCountsThePlayersOfAllItsWorldsAsTheyComeAndGo) {
  const WorldManager& worlds = Use<WorldManager>();
  const auto seven = Get(), eight = Get({"8"});
  const auto leaving = Enter(*seven), staying = Enter(*seven), dropped = Enter(*eight);
  EXPECT_EQ(worlds.GetOnlineClientCount(), 3);

  // Logging the same player out twice must lower the count once: 3 online, less this one and the
  // dropped one, leaves 1.
  seven->GetPlayerManager().Logout(*leaving, {});
  seven->GetPlayerManager().Logout(*leaving, {});
  eight->GetPlayerManager().Offline(*dropped, "gone");
  EXPECT_EQ(worlds.GetOnlineClientCount(), 1);
  // The same name again replaces the one online.
  auto again = seven->GetPlayerManager().CreatePlayer(staying->GetUserName(), {});
  // One name takes the other's place, so the count has to stay at 1 and not rise to 2.
  seven->GetPlayerManager().AddPlayer(*again);
  EXPECT_EQ(worlds.GetOnlineClientCount(), 1);

  Advance(6min);  // Silent for longer than players may be; the minute's tick drops them.
  EXPECT_EQ(worlds.GetOnlineClientCount(), 0);
  // The worlds are asked directly as well, since the state's count could reach zero while a world
  // still held a player.
  EXPECT_EQ(seven->GetOnlineClientCount() + eight->GetOnlineClientCount(), 0);
}

// A player list is written straight from the records; its bytes must be those that the typed
// packets gave, whatever the clients have sent: numbers of the other kind, fields of the wrong
// type or unknown to the packet, and fields that the packet writes itself.
TEST_F(WorldTest, APlayerListWrittenFromTheRecordsIsTheOneThatItsPacketsWrite) {
  const auto world = Get();
  // The first player gets an ordinary walk; the other two get the odd records below, hence the
  // index i + 1 in the loop.
  std::vector<std::shared_ptr<Player>> players{Enter(*world), Enter(*world), Enter(*world)};
  Walk(*players[0], 12, 40);
  const std::vector<Value> sent{
      Record{{"x", 3},
             {"y", 4.5},
             {"z", -1},
             {"bx", 7.0},
             {"facing", 1},
             {"tick", 2},
             {"name", "Ann"},
             {"colour", "red"},
             {"id", 99},
             {"entityId", "stolen"},
             {"data", List{List{1, "hat"}, List{4}}},
             {"playerInfo", Record{{"nickname", "A"}, {"state", "gone"}}}},
      Record{{"name", 5},
             {"tick", "soon"},
             {"x", "far"},
             {"by", 2.5},
             {"awake", true},
             {"nested", Record{{"a", 1}}},
             {"list", List{1, 2}},
             {"username", 8}}};
  for (std::size_t i = 0; i < sent.size(); ++i) {
    // Reading through ReadPacket takes the values as a client would send them, including those of
    // the wrong type, which the typed constructor would not accept.
    PacketPlayerEntityInfo frame;
    frame.ReadPacket(sent[i]);
    players[i + 1]->SetPlayerEntityInfo({&frame, 1});
  }

  // Both forms are filled in one loop, so the players stand in the same order in each; another
  // order would make the bytes differ.
  PacketPlayerEntityInfoList typed({}, PacketPlayerEntityInfoList::kSyncPlayerList);
  List entries;
  for (const auto& player : players) {
    typed.AddPacket(player->GetPlayerEntityInfo());
    entries.push_back(player->WritePlayerEntityInfo());
  }
  const WrittenPacket straight = WrittenPacket::OfMessage(PacketPlayerEntityInfoList::WriteWritten(
      PacketPlayerEntityInfoList::kSyncPlayerList, std::move(entries)));
  const WrittenPacket before(typed);
  EXPECT_EQ(straight.GetMessage(), before.GetMessage());
  EXPECT_EQ(straight.GetEncoded().Bytes(), before.GetEncoded().Bytes());
  // Two empty lists would also be equal, so the number of entries is checked too.
  EXPECT_EQ(straight.GetMessage()["playerEntityInfoList"].Items().size(), 3U);
}

TEST_F(WorldTest, EntityIdsWrapToZero) {
  // The loop stops once the largest id has been handed out, so the next one drawn belongs to the
  // player who enters. He came without a name and is called after his id, "0", and a lookup by 0
  // must find him and not be taken for no id.
  const auto world = Get();
  while (world->GetNextEntityId() < RUZ::MaxEntityId) continue;
  const auto player = Enter(*world);
  EXPECT_EQ(player->GetUserName(), "0");
  EXPECT_EQ(world->GetPlayerManager().GetPlayer(0), player.get());
}

// The world is empty for 3 minutes, visited for one, then empty again. If the first 3 minutes
// still counted, it would be gone 3 minutes after the logout; it runs then and goes a minute
// later.
TEST_F(WorldTest, ADelayKeepsAnEmptyWorldCountingFromWhenItWasLastFoundSo) {
  Use<Config>().SetSection("Brindlemoor", Record{{"IsDelayDelWorld", true}});
  const WorldManager& worlds = Use<WorldManager>();
  const auto world = Get();
  Advance(3min);
  const auto visitor = Enter(*world);
  Advance(1min);
  world->GetPlayerManager().Logout(*visitor, {});
  Advance(3min);
  EXPECT_TRUE(worlds.IsRunning(*world));
  Advance(1min);
  EXPECT_EQ(worlds.GetWorldCount(), 0u);

  // The old pointer keeps the removed object alive, so the new world cannot have the same address,
  // and IsRunning is asked about an object whose key may be in use again.
  EXPECT_NE(Get(), world);
  EXPECT_FALSE(worlds.IsRunning(*world));
  // With the delay switched off, one minute is enough to remove an empty world.
  Use<Config>().SetSection("Brindlemoor", {});
  Advance(1min);
  EXPECT_EQ(worlds.GetWorldCount(), 0u);
}

TEST_F(WorldTest, AvatarsAreStoodWherePlayersHaveWalked) {
  const auto world = Get();
  Track& track = world->GetTrack();
  // The two avatars are registered in this order, and the first position that the walker leaves
  // goes to the first of them.
  const auto walker = Enter(*world), first = Enter(*world), second = Enter(*world);
  track.AddOfflinePlayer(*first);
  track.AddOfflinePlayer(*second);

  Walk(*walker, 100, 200);
  EXPECT_EQ(first->GetBlockPos(), (GridPos{100, 5, 200}));
  track.RemoveOfflinePlayer(*first);
  // The step to (102, 202) is only 2 blocks away on each axis from the recorded (100, 200). The
  // next, 10 blocks off, is at height 6 instead of 5. Neither may give the second avatar a place.
  Walk(*walker, 102, 202);
  Walk(*walker, 110, 200, 6);
  EXPECT_EQ(second->GetBlockPos(), GridPos()) << "too near, and at another height";
  Walk(*walker, 113, 200);
  // Both (100, 5, 200) and (113, 5, 200) have this z, so the check leaves open which one is given.
  // The other must remain available.
  EXPECT_EQ(second->GetBlockPos().z, 200);
  ASSERT_NE(track.GetAvailablePos(), nullptr);
  EXPECT_NE(track.GetAvailablePos()->block, second->GetBlockPos());
}

TEST_F(WorldTest, TheTrackTakesFivePositionsACubeAnd2001InAll) {
  const auto world = Get();
  Track& track = world->GetTrack();
  // Adding a position returns nothing that is used here, so success is read from the lowest
  // position on offer. This works only while every new block has a lower index than those before;
  // a refused block leaves the earlier one in front.
  const auto isRecorded = [&](GridPos block) {
    // They are handed out lowest index first, and each of these is lower than the one before.
    track.AddPosition(block, {});
    return track.GetAvailablePos()->block == block;
  };
  // Blocks 9 down to 5 fill the cube's five places; the sixth, at x = 4, is refused and 5 stays in
  // front.
  for (int x = 9; x >= 4; --x) EXPECT_EQ(isRecorded({x, 0, 0}), x > 4) << x;
  // Counting starts at 6 because five are already recorded. Steps of ten blocks (-1, -11, -21)
  // keep the limit per cube out of play, so the total decides: number 2001 is taken, 2002 refused.
  for (int count = 6; count <= 2002; ++count) {
    ASSERT_EQ(isRecorded({-1 - (count - 6) * 10, 0, 0}), count <= 2001) << count;
  }
}

TEST_F(WorldTest, ARoomEndsInWhateverPhaseItsLimitFallsAndNeverRestarts) {
  for (const auto& [limit, endsAfter] : std::vector<std::pair<Value, Duration>>{
           {-5, 1s}, {11, 11s}, {42, 42s}, {"long", RoomManager::kDefaultLimitTime}}) {
    // Each limit needs a room of its own, because one that has ended does not start again.
    World world({"7"});
    RoomManager& room = world.GetRoomManager();
    const auto player = Enter(world);
    PacketRoomStart request;
    // The request is read from a record because one limit is a text, which must fall back to the
    // default time.
    request.ReadPacket(Record{{"roomLimitTime", limit}});
    EXPECT_EQ(room.StartLogic(request, *player), PlayType::Ganker);
    // For the limit -5 this advances by zero: the room is running right after its start and ends
    // one second later, not at once. For 11 the checks fall at 10 and 11 seconds.
    Advance(endsAfter - 1s);
    EXPECT_EQ(room.StartLogic(request, *player), PlayType::Normal);
    EXPECT_FALSE(room.IsEnd()) << limit;
    Advance(1s);
    // The same request that started the room is repeated after its end; it must get the first
    // call's answer, with the room still ended.
    EXPECT_EQ(room.StartLogic(request, *player), PlayType::Ganker);
    EXPECT_TRUE(room.IsEnd()) << limit;
  }
}

// The packet carries the block's position as an index, so the coordinates are converted here.
PacketBlock Block(GridPos at, int id) {
  return PacketBlock({.blockIndex = at.Index(), .blockId = id});
}

TEST_F(WorldTest, TheBlockStoreReadsBackByAreaAndStartsEmpty) {
  const auto world = Get();
  // Without the folder there is no database, and a write then reports nullopt, distinct from the
  // true and false that a write with a database gives.
  EXPECT_FALSE(world->NewDB()) << "its folder is not made";
  EXPECT_EQ(BlockManager(*world).SetBlocks({}), std::nullopt);

  std::filesystem::create_directories(data_ / "ruz/db");
  ASSERT_TRUE(world->NewDB());
  world->SetBlockManager(std::make_unique<BlockManager>(*world));
  BlockManager& store = *world->GetBlockManager();
  // The sign's text holds a quote, a bracket and a comment mark, which would cut an SQL statement
  // short if pasted into it; it must come back unchanged.
  PacketBlock sign = Block({100, 5, 200}, 211);
  sign.blockEntityPacket =
      std::make_shared<host::PacketUpdateEntitySign>(host::BlockEntityContent{.data = "'\");--"});
  // Areas are 64 blocks wide, so 0 and 63 share the first and x = 64 opens area 469. The last two
  // are at one place: z = 200 lies three areas on (200 / 64 = 3), giving 469 + 3 = 472, where the
  // later write, the sign, replaces block 4.
  world->SetBlocks(std::vector{Block({0, 0, 0}, 1), Block({63, 0, 63}, 2), Block({64, 0, 0}, 3),
                               Block({100, 5, 200}, 4), sign});
  EXPECT_EQ(store.SetBlocks({}), true);
  EXPECT_THAT(store.GetBlocksByAreaIndex(), Optional(SizeIs(2)));
  EXPECT_EQ(store.GetBlocksByAreaIndex(469).value().at(0).blockId, 3);
  ASSERT_THAT(store.GetBlocksByAreaIndex(472), Optional(SizeIs(1)));
  EXPECT_EQ(store.GetBlocksByAreaIndex(472)->front().WritePacket(), sign.WritePacket());

  // A new manager on the same database starts with no blocks, although the old one had just stored
  // some.
  EXPECT_THAT(BlockManager(*world).GetBlocksByAreaIndex(), Optional(IsEmpty()));
  Use<RUZ>().BlockSyncDebug.Enable();
  // Dropping the table forces a failing write, which must report false and leave a line in the
  // log.
  ASSERT_TRUE(world->GetDB()->RunScript("drop table block"));
  EXPECT_EQ(store.SetBlocks({&sign, 1}), false);
  EXPECT_THAT(log_.Text(), HasSubstr("SetBlocks Failed: "));
}

TEST_F(WorldTest, AClientCannotSteerTheDatabaseOutOfItsFolder) {
  // This folder exists so that the id's "a/.." would have something to climb out of if its
  // separators reached the path unescaped.
  std::filesystem::create_directories(data_ / "ruz/db" / Key("a"));
  const auto world = Get({.worldId = "a/../../..\\out", .worldName = "%2F"});
  ASSERT_TRUE(world->NewDB());
  world->SetBlockManager(std::make_unique<BlockManager>(*world));
  // Slash, dot and backslash become %2F, %2E and %5C. The percent sign is escaped as well, so the
  // name "%2F" turns into "%252F" and cannot collide with an escaped slash.
  EXPECT_TRUE(exists(data_ / "ruz/db" / Key("a%2F%2E%2E%2F%2E%2E%2F%2E%2E%5Cout_%252F_1.db")));
}

// A login that would open a copy of its own finds the one that the last server list shows.
TEST_F(WorldTest, ALoginForAWorldThatRunsElsewhereIsSentThere) {
  const auto world = [](std::string key, int clients, std::string id = "7") {
    return ToValue(WorldInfo{.clientCount = clients,
                             .maxClientCount = 2,
                             .threadName = "WorkerThread2",
                             .worldKey = std::move(key),
                             .worldId = std::move(id),
                             .worldName = "1"});
  };
  // Only "there" can be the answer: "full" has 2 of 2 players and "other" is world 8. The second
  // entry bears this server's own address.
  Use<WorkerServer>().SetServerList(
      List{Record{{"outerIp", "10.0.0.2"},
                  {"outerPort", 9001},
                  {"worlds", Record{{"full", world("full", 2)},
                                    {"there", world("there", 1)},
                                    {"other", world("other", 1, "8")}}}},
           Record{{"outerIp", "127.0.0.1"},
                  {"outerPort", 9000},
                  {"worlds", Record{{Key("7_1_5"), world(Key("7_1_5"), 1)}}}}});
  WorldManager& manager = Use<WorldManager>();
  const auto found = manager.FindCopyElsewhere({"7"});
  ASSERT_TRUE(found);
  EXPECT_EQ(Value(ToValue(*found)), Value(Record{{"worldId", "7"},
                                                 {"worldName", "1"},
                                                 {"worldKey", "there"},
                                                 {"ip", "10.0.0.2"},
                                                 {"port", 9001},
                                                 {"threadName", "WorkerThread2"}}));
  // A login naming a copy of this server stays here, even though that copy is not open. World 9
  // runs nowhere, and once world 7 has an open copy with room here, no other is looked for.
  EXPECT_FALSE(manager.FindCopyElsewhere({"7", "1", "World", Key("7_1_2")}));
  EXPECT_FALSE(manager.FindCopyElsewhere({"9"}));
  Get();
  EXPECT_FALSE(manager.FindCopyElsewhere({"7"}));
}

// The merge tests only need blocks to be the same or different, so plain small indexes stand in
// for positions.
PacketBlock Written(std::int64_t index, int id) {
  PacketBlock block;
  block.blockIndex = index;
  block.blockId = id;
  return block;
}

// Two copies of a world become one: the later write of a block wins, whichever side it was on.
TEST_F(WorldTest, AMergedCopyHandsOnTheLastWriteOfEachBlockAndTheLaterWriteWins) {
  BlockWrites gone, staying;
  gone.Keep(Written(1, 10));
  gone.Keep(Written(2, 20));
  staying.Keep(Written(3, 30));
  // The second between the writes gives staying's write of block 2 a later time than gone's, which
  // decides the merge.
  Advance(1s);
  staying.Keep(Written(2, 21));
  gone.Keep(Written(1, 11));
  gone.Keep(Written(4, 40));

  const List journal = gone.Journal();
  // The journal has one entry for each block, ordered by its last write: rewriting block 1 moved
  // it behind block 2.
  ASSERT_THAT(journal, SizeIs(3));
  EXPECT_EQ(journal.front()["block"]["blockIndex"], Value(2));
  std::vector<std::pair<std::int64_t, int>> taken;
  // Merge returns just the blocks it took over. Block 2 is missing because 21 was written a second
  // after 20; the store then keeps blocks 1, 2, 3 and 4.
  for (const PacketBlock& block : staying.Merge(journal)) {
    taken.emplace_back(*block.blockIndex, *block.blockId);
  }
  EXPECT_THAT(taken, testing::ElementsAre(testing::Pair(1, 11), testing::Pair(4, 40)));
  EXPECT_EQ(staying.KeptCount(), 4u);
  // Entries with an unreadable time, or that are no record at all, are passed over.
  EXPECT_THAT(staying.Merge(List{Record{{"at", "soon"}}, 7}), IsEmpty());
}

TEST_F(WorldTest, AMergingCopyHandsOnItsWritesInMessagesOfBoundedSize) {
  const auto sizes = [](World& world) {
    std::vector<std::size_t> sizes;
    for (const Value& message : world.MergeInto(Record{{"worldKey", "kept"}})) {
      EXPECT_EQ(message["worldKey"], Value("kept"));
      sizes.push_back(message["writes"].Items().size());
    }
    return sizes;
  };
  const auto world = Get();
  // Even without writes one message goes out, so the receiver still hears of the merge.
  EXPECT_THAT(sizes(*world), testing::ElementsAre(0u));
  for (std::int64_t i = 0; i < 4500; ++i) world->GetBlockWrites().Keep(Written(i, 1));
  // 4500 writes are cut into 2000 + 2000 + 500, each message naming the target.
  EXPECT_THAT(sizes(*world), testing::ElementsAre(2000u, 2000u, 500u));
}

// Writes that arrive after the journal has gone, and logins that come late, follow the merge.
TEST_F(WorldTest, AMergedCopySendsOnWhatStillReachesIt) {
  const auto world = Get();
  const auto leaving = Enter(*world);
  PacketMultiple writes;
  writes.packets.push_back(std::make_shared<PacketBlock>(Written(1, 10)));
  // Before the merge the writes are merely kept, so there is nothing to send on.
  EXPECT_FALSE(world->KeepWrites(writes));
  const Record into{{"worldKey", "kept"}, {"ip", "10.0.0.2"}, {"port", 9001}};
  EXPECT_EQ(world->GetWorldInfo().clientCount, 1);
  EXPECT_THAT(world->MergeInto(into), SizeIs(1));
  // Whoever is still linked to it has his place in the copy that stays.
  EXPECT_EQ(world->GetOnlineClientCount(), 1);
  EXPECT_EQ(world->GetWorldInfo().clientCount, 0);

  writes.packets = {std::make_shared<PacketBlock>(Written(2, 20)),
                    std::make_shared<PacketBlock>(Written(1, 11))};
  // After the merge the same call returns a message for the remaining copy instead, with the
  // writes in order of arrival and each with its time, by which the other side can weigh it.
  const auto late = world->KeepWrites(writes);
  ASSERT_TRUE(late);
  EXPECT_EQ((*late)["worldKey"], Value("kept"));
  const List& sent = (*late)["writes"].Items();
  ASSERT_THAT(sent, SizeIs(2));
  EXPECT_EQ(sent[0]["block"]["blockIndex"], Value(2));
  EXPECT_EQ(sent[1]["block"]["blockId"], Value(11));
  EXPECT_TRUE(sent[1]["at"].AsInteger());

  WorldManager& manager = Use<WorldManager>();
  // No server list is set here, so the target can only come from the merge. It applies to a login
  // without a key and to one that names the merged copy.
  for (const WorldRequest& login :
       {WorldRequest{"7"}, WorldRequest{"7", "1", "World", Key("7_1_1")}}) {
    const auto found = manager.FindCopyElsewhere(login);
    ASSERT_TRUE(found) << login.worldKey;
    EXPECT_EQ(found->worldKey, "kept");
    EXPECT_EQ(found->port, Value(9001));
  }
}

TEST_F(WorldTest, TheWritesKeptForAMergeAreBounded) {
  BlockWrites writes;
  // The loop runs one past the limit on purpose: the oldest write, block 0, must drop out, leaving
  // block 1 at the front.
  for (std::int64_t i = 0; i <= static_cast<std::int64_t>(BlockWrites::kMostKept); ++i) {
    writes.Keep(Written(i, 1));
  }
  EXPECT_EQ(writes.KeptCount(), BlockWrites::kMostKept);
  EXPECT_EQ(writes.Journal().front()["block"]["blockIndex"], Value(1));
}

}  // namespace
}  // namespace tovimar::ruz

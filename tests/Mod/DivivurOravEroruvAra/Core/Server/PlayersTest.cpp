/*
 * Drives a server with scripted clients and checks what each client is sent, along with the worlds
 * and players the server then holds. Each test calls Start first and then adds clients through
 * Connect or Join, which append them to one deque, so the order of joining fixes the indexes and
 * the entity ids that some tests expect. A login alone makes no player; that takes the first
 * entity info too, which Join covers. Time limits are crossed with Advance rather than by waiting.
 */
#include <deque>

#include "Mod/DivivurOravEroruvAra/Core/Server/NetServerHandler.h"
#include "tests/support/server/ServerTest.h"
#include "tests/support/server/TestPlayer.h"

namespace tovimar::ruz {
namespace {

using namespace test::packet;
using server::PlayerManager;
using test::AsUser;
using test::At;
using test::TestPlayer;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// The result is a login request to hand to Join. The PlayerOptions packet takes the bare record
// instead.
Record Options(Record options) { return {{"options", std::move(options)}}; }

/// One who may stay as an avatar.
Record Regular(Record place = At(1, 1)) { return AsUser({{"worldCount", 3}}, std::move(place)); }

/// "name: reason" of each logout since the last call.
std::vector<std::string> TakeLogouts(TestPlayer& player) {
  std::vector<std::string> logouts;
  for (const Value& notice : player.Take(kLogout)) {
    logouts.push_back(
        fmt::format("{}: {}", notice["username"].TextOr(), notice["reason"].TextOr()));
  }
  return logouts;
}

/// The worlds live in the test's own state, where it can look at them.
class PlayersTest : public test::ServerTest {
 protected:
  // The default lets a player stay as an avatar however short its visit was. A test that passes no
  // sections gets the server's own minimum time.
  void Start(std::string_view sections = R"(<Player minAliveTime="0"/>)") {
    StartServer(R"(threadCount="0")", sections);
  }

  TestPlayer& Connect() { return players_.emplace_back(port_); }
  // The world type is set over whatever the request held, so a test that wants another type must
  // change worldType_ before it joins anyone.
  TestPlayer& Join(std::string_view name, Record request = {}, Record entity = At(1, 1)) {
    request.Set("worldType", worldType_);
    TestPlayer& player = Connect();
    player.Join(name, request, std::move(entity));
    return player;
  }

  // The lookup goes by the world key the player was given, and its result is dereferenced at once,
  // so the player's world must still exist.
  static PlayerManager& ManagerOf(const TestPlayer& player) {
    return Use<WorldManager>().GetWorldByKey(player.WorldKey())->GetPlayerManager();
  }

  /// Closes its socket and waits until the server has dealt with that.
  void Lose(TestPlayer& player) {
    // The log line for a lost connection is shrunk to a single byte, because std::ranges::count
    // counts single characters and not substrings.
    const auto losses = [this] { return text::ReplaceAll(log_.Text(), "玩家链接断开", "\1"); };
    // Earlier losses are still in the log, so the count is taken before the socket closes and the
    // wait is for one more than that.
    const auto before = std::ranges::count(losses(), '\1');
    player.Close();
    // ASSERT_TRUE returns from Lose only; the calling test goes on after a failure here.
    ASSERT_TRUE(RunUntil([&] { return std::ranges::count(losses(), '\1') > before; }));
  }

  std::string worldType_ = "World";
  // Adding at the end of a deque leaves references to its elements valid. The tests keep such
  // references across later joins, which a growing vector would break.
  std::deque<TestPlayer> players_;
};

// Logging in

TEST_F(PlayersTest, TheLoginComesBackFilledInAndWithoutThePassword) {
  Start();
  const Record options{{"areaSize", 64}};
  // The whole answer is compared, so a password left in it would fail the test. The areaSize is
  // lifted out of the options to the top level, while the options themselves come back unchanged.
  const Record answer{{"id", kLogin},           {"result", "ok"},
                      {"entityId", 1},          {"username", "1"},
                      {"worldId", 7},           {"worldName", "1"},
                      {"areaSize", 64},         {"extra", List{1}},
                      {"options", options},     {"worldKey", "127.0.0.1_" + port_ + "_main_7_1_1"},
                      {"identity", "unchecked"}};
  EXPECT_EQ(Connect().Login("", {{"worldId", 7},
                                 {"worldName", ""},
                                 {"password", "hunter2"},
                                 {"extra", List{1}},
                                 {"options", options}}),
            Value(answer));
  // Here the password is a number and there are no options: it must vanish all the same, and
  // areaSize falls back to 0.
  const Value second = Connect().Login("bob", {{"password", 1234}});
  EXPECT_EQ(second["areaSize"], Value(0));
  EXPECT_TRUE(second["password"].IsNil());
  EXPECT_THAT(log_.Text(), testing::Not(testing::HasSubstr("hunter2")));
}

TEST_F(PlayersTest, WithoutAPlayerTheClientIsAskedToLogIn) {
  Start();
  TestPlayer& ann = Join("ann");
  TestPlayer& stranger = Connect();
  for (const int id :
       {kLogout, kEntityInfoList, kBlock, kEntityInfo, kChat, kMultiple, kGeneral, kRoomStart}) {
    stranger.SendPacket(id);
  }
  // Five requests to log in answer the eight packets above, so three of those ids are passed over
  // without one.
  stranger.Login("bob");
  EXPECT_THAT(stranger.Take(kGeneral, "RELOGIN"), SizeIs(5));
  // Logged in, but with no entity info sent, the client still counts as having no player, and its
  // move reaches nobody.
  EXPECT_EQ(stranger.Ask("ping"), Value(false));
  stranger.Move(At(2, 2));
  ann.inbox.clear();
  ann.Sync();
  EXPECT_THAT(ann.inbox, IsEmpty());
  EXPECT_EQ(ann.Ask("ping"), Value(true));
}

// The loser of the name is told so itself, and the watcher gets a logout with the old entity id.
// From then on the old connection has no player, so its entity info is answered with RELOGIN.
TEST_F(PlayersTest, ANamesakeReplacesThePlayerWhoseLaterLossLeavesItAlone) {
  Start();
  TestPlayer &watcher = Join("watcher"), &old = Join("ann"), &fresh = Join("ann", {}, Regular());
  EXPECT_THAT(TakeLogouts(old), ElementsAre("ann: 离线玩家重新上线, 踢出旧同名离线玩家"));
  EXPECT_EQ(watcher.AwaitPacket(kLogout)["entityId"], old.EntityId());
  old.SendPacket(kEntityInfo, At(5, 5));
  old.AwaitAction("RELOGIN");

  // The order matters: fresh goes first and stays as an avatar, so the later loss of the old
  // connection could wrongly remove it if the server went by name alone.
  Lose(fresh);
  Lose(old);
  EXPECT_TRUE(ManagerOf(watcher).IsExistOfflinePlayerList("ann"));
  // The watcher syncs every minute so that it is not dropped for silence while the avatar's time
  // runs out.
  for (int i = 0; i < 8; ++i, watcher.Sync()) Advance(1min);
  EXPECT_EQ(ManagerOf(watcher).GetPlayer("ann"), nullptr);
}

TEST_F(PlayersTest, ASecondLoginOnOneConnectionEndsTheFirst) {
  Start();
  const Record inClass = Options({{"isSyncGroup", true}});
  TestPlayer &watcher = Join("watcher"), &mover = Join("ann", inClass);
  mover.Join("ann", inClass);
  // Every login draws a new entity id: 1 for the watcher, 2 for the first ann and 3 for the
  // second.
  EXPECT_EQ(mover.EntityId(), Value(3));
  mover.Join("bob", {{"worldId", "8"}});
  // One logout is for the first ann and one for the second, who left when the connection moved on
  // to world 8. Her place in the group is given up as well, so no group remains.
  EXPECT_THAT(TakeLogouts(watcher), SizeIs(2));
  EXPECT_EQ(ManagerOf(watcher).GetPlayerCount(), 1);
  EXPECT_EQ(ManagerOf(watcher).GetGroups().GetCurrentGroupCount(), 0);

  // Only the mover keeps in touch. The watcher falls silent past the limit, and its world goes
  // with it.
  for (int i = 0; i < 7; ++i, mover.Sync()) Advance(1min);
  EXPECT_FALSE(mover.IsClosed());
  mover.Login("bob", {{"worldId", "9"}});
  // The one world left is number 9, held by the login just made; world 8 ended when bob left it.
  EXPECT_EQ(Use<WorldManager>().GetWorldCount(), 1u);
}

// A client answers each of several "RELOGIN" with a login, and leaves on a logout of its own id.
TEST_F(PlayersTest, ALoginRepeatedBeforeTheFirstEntityInfoLogsNobodyOut) {
  Start();
  TestPlayer &watcher = Join("watcher"), &ann = Connect();
  ann.Login("ann");
  ann.Join("ann");
  EXPECT_THAT(TakeLogouts(ann), IsEmpty());
  EXPECT_THAT(TakeLogouts(watcher), IsEmpty());
  // The id is 3 because the abandoned first login had already used up 2. The player belongs to the
  // second login.
  EXPECT_EQ(ManagerOf(watcher).GetPlayer("ann")->GetEntityId(), 3);
}

// A pending login keeps its world alive until the connection is lost or the wait runs out. World 3
// goes at once with its client, while the other two remain.
TEST_F(PlayersTest, AWorldWaitsForAPendingLoginButNotForEver) {
  Start();
  TestPlayer &prompt = Connect(), &late = Connect(), &gone = Connect();
  prompt.Login("ann", {{"worldId", "1"}});
  late.Login("bob", {{"worldId", "2"}});
  gone.Login("cy", {{"worldId", "3"}});
  Lose(gone);
  EXPECT_EQ(Use<WorldManager>().GetWorldCount(), 2u);

  // Four minutes is still in time for ann. Two more make six for bob, whose entity info then comes
  // too late, and his world is gone.
  Advance(4min);
  prompt.SendPacket(kEntityInfo);
  EXPECT_EQ(prompt.Ask("ping"), Value(true));
  Advance(2min);
  late.SendPacket(kEntityInfo);
  late.AwaitAction("RELOGIN");
  EXPECT_EQ(Use<WorldManager>().GetWorldCount(), 1u);
}

// Leaving

TEST_F(PlayersTest, OnlyAnEstablishedUserStaysAsAnAvatar) {
  Start({});
  // Each of the next players misses one condition for staying: anonymous is otherwise regular,
  // novice has 2 worlds where Regular has 3, and student is in a group.
  Record anonymous = Regular();
  anonymous.Find("playerInfo")->Set("isAnonymousUser", true);
  TestPlayer& watcher = Join("watcher");
  Join("regular", {}, Regular());
  Join("anonymous", {}, anonymous);
  Join("novice", {}, AsUser({{"worldCount", 2}}));
  Join("student", Options({{"isSyncGroup", true}}), Regular());
  // This second makes the difference: at the end regular has been there for 60 seconds and brief
  // for only 59, which falls short of the default minimum.
  Advance(1s);
  Join("brief", {}, Regular());
  Advance(59s);
  // Starts at the second client, so the watcher stays to see the losses.
  for (TestPlayer& player : std::ranges::subrange(players_.begin() + 1, players_.end()))
    Lose(player);

  EXPECT_THAT(TakeLogouts(watcher),
              ElementsAre("anonymous: 链接断开, 用户下线", "novice: 链接断开, 用户下线",
                          "student: 连接断开, 玩家离线", "brief: 链接断开, 用户下线"));
  EXPECT_THAT(watcher.Take(kPlayerInfo), SizeIs(4));
  TestPlayer& late = Join("late");
  const Value seen = late.AwaitPacket(kEntityInfoList)["playerEntityInfoList"];
  // The newcomer is not in its own first list. The two entries are the watcher and regular, the
  // latter now offline.
  EXPECT_EQ(seen.Items().size(), 2u);
  EXPECT_EQ(seen.At(1)["playerInfo"]["state"], Value("offline"));
}

// Losing d from five players leaves no avatar. With four left, c stays as one; when b goes, c is
// put out in its favour. Then a stays too, which makes three with the watcher, and the newcomer
// costs b its place as the avatar that has been offline longest.
TEST_F(PlayersTest, AvatarsOnlyFillASmallWorld) {
  Start(R"(<Player minAliveTime="0"/><World minClientCount="4"/>)");
  TestPlayer& watcher = Join("watcher");
  for (const char* name : {"a", "b", "c", "d"}) Join(name, {}, Regular());
  for (int i = 4; i >= 1; --i) Lose(players_[i]);
  EXPECT_EQ(ManagerOf(watcher).GetPlayerCount(), 3);
  Join("newcomer");
  EXPECT_THAT(TakeLogouts(watcher),
              ElementsAre("d: 连接断开, 玩家离线", "c: 玩家下线, 踢出最早下线玩家",
                          "b: 新玩家上线, 移除最早离线玩家"));
}

TEST_F(PlayersTest, ACrowdedTamberlynCellShedsAvatars) {
  Start(R"(<Player minAliveTime="0"/><Tamberlyn areaMinClientCount="1"/>)");
  // Must come before the first Join, which copies it into the request.
  worldType_ = "Tamberlyn";
  TestPlayer& watcher = Join("watcher", {}, At(1, 1));
  TestPlayer &first = Join("first", {}, Regular()), &second = Join("second", {}, Regular());
  Lose(first);
  Lose(second);
  // The avatar to remove is picked at random, but first is the only one there, so the outcome is
  // certain.
  EXPECT_THAT(TakeLogouts(watcher), ElementsAre("first: 玩家下线, 随机踢出旧离线玩家"));
  // The avatar of second does exist, as the list sent to near shows; in this type of world it is
  // just not found through the offline list.
  EXPECT_FALSE(ManagerOf(watcher).IsExistOfflinePlayerList("second"));

  // At x = 129 the newcomer lands in another cell, so the crowded one loses nobody. The next one,
  // near, joins at (1, 1) and does push second out, though its own list still names second.
  Join("afar", {}, At(129, 1));
  EXPECT_THAT(TakeLogouts(watcher), IsEmpty());
  EXPECT_THAT(Join("near").TakePlayerList(), ElementsAre("second", "watcher"));
  EXPECT_THAT(TakeLogouts(watcher), ElementsAre("second: 新玩家上线, 移除随机离线玩家"));
}

TEST_F(PlayersTest, ASilentPlayerIsDisconnectedAndGoesOfflineOnce) {
  Start();
  TestPlayer &watcher = Join("watcher"), &silent = Join("silent", {}, Regular());
  Advance(5min);
  // The question is also a sign of life from the watcher, which would otherwise be cut off
  // together with silent a minute later.
  EXPECT_EQ(watcher.Ask("WorldInfo")["onlinePlayerCount"], Value(2));
  Advance(1min);
  EXPECT_TRUE(RunUntil([&] { return silent.IsClosed(); }));
  EXPECT_THAT(watcher.Take(kPlayerInfo), SizeIs(1));
  // The avatar still counts as a player of the world, but no longer in the worker's clientCount.
  EXPECT_EQ(ManagerOf(watcher).GetPlayerCount(), 2);
  EXPECT_EQ(Use<WorkerServer>().GetWorlds().at(watcher.WorldKey()).clientCount, 1);
}

// Who sees what

TEST_F(PlayersTest, AFullStateGathersAllFramesAndOnlyTheServerNamesThePlayer) {
  Start();
  TestPlayer &ann = Join("ann"), &bob = Join("bob", {}, {{"data", List{List{1, "walk"}}}});
  // Sent by bob under ann's id and name. The free fields hat and vip must pass through, while the
  // identity and the state inside playerInfo must not.
  const Record forged{
      {"entityId", ann.EntityId()},
      {"username", "ann"},
      {"hat", "red"},
      {"data", List{List{2, "skin"}}},
      {"playerInfo", Record{{"state", "offline"}, {"username", "ann"}, {"vip", 1}}}};
  // Clears what came with bob's joining, so that the packet awaited below is the next one he
  // sends.
  ann.Take(kEntityInfo);
  bob.SendPacket(kEntityInfo, forged);
  bob.Move(forged);
  Record relayed = forged;
  relayed.Merge({{"id", kEntityInfo},
                 {"entityId", 2},
                 {"username", "bob"},
                 {"playerInfo", Record{{"vip", 1}}}});
  Record stamped = relayed;
  // Only the single packet carries the "from" stamp; the entry in the list relayed for the move
  // has none.
  stamped.Set("from", Record{{"entityId", 2}, {"name", "bob"}});
  EXPECT_EQ(ann.AwaitPacket(kEntityInfo), Value(stamped));
  EXPECT_EQ(ann.Take(kEntityInfoList).back()["playerEntityInfoList"], Value(List{relayed}));

  // A late joiner gets the gathered state: frame 1 from bob's joining and frame 2 from the packet
  // above, with the playerInfo fields filled in by the server.
  relayed.Merge({{"data", List{List{1, "walk"}, List{2, "skin"}}},
                 {"playerInfo",
                  Record{{"vip", 1}, {"entityId", 2}, {"state", "online"}, {"username", "bob"}}}});
  EXPECT_EQ(Join("cy").AwaitPacket(kEntityInfoList)["playerEntityInfoList"].At(1), Value(relayed));
}

TEST_F(PlayersTest, MovesReachTheAreaAndANewCellBringsANewList) {
  Start();
  worldType_ = "Tamberlyn";
  // From mover at (1000, 1000), edge is 84 away on both axes and is still seen; beyond, at 85, is
  // not.
  TestPlayer& edge = Join("edge", Options({{"areaSize", 40}}), At(1084, 1084));
  TestPlayer& beyond = Join("beyond", {}, At(1085, 1000));
  TestPlayer& mover = Join("mover", {}, At(1000, 1000));
  EXPECT_THAT(mover.TakePlayerList(), ElementsAre("edge"));
  // The move names no place, so the last known one decides who receives it. Edge gets it from 84
  // away although its own areaSize is 40.
  mover.Move({{"facing", 1}});
  EXPECT_THAT(edge.TakeMovers(), ElementsAre("mover"));
  EXPECT_THAT(beyond.TakeMovers(), IsEmpty());

  // A cell border lies between 1007 and 1008, and only crossing it brings a new list. That list
  // includes the mover itself.
  mover.Move(At(1007, 1000));
  EXPECT_THAT(mover.Take(kEntityInfoList), IsEmpty());
  mover.Move(At(1008, 1000));
  EXPECT_THAT(mover.TakePlayerList(), ElementsAre("beyond", "edge", "mover"));
  // With areaSize 40, the list for edge at 1049 has beyond, 36 away, but not mover at 1008, which
  // is 41 away.
  edge.Move(At(1049, 1000));
  EXPECT_THAT(edge.TakePlayerList(), ElementsAre("beyond", "edge"));

  edge.TakeMovers();
  // Now the receiver's own areaSize limits moves as well: mover at 41 is left out, while beyond at
  // 1089 is exactly 40 away and gets through.
  Use<Config>().SetSection("Tamberlyn", Record{{"isEnablePlayerSelfAreaSize", true}});
  mover.Move(At(1008, 1000));
  beyond.Move(At(1089, 1000));
  EXPECT_THAT(edge.TakeMovers(), ElementsAre("beyond"));
}

TEST_F(PlayersTest, RelaysFollowTheOptionsOfSenderAndReceiver) {
  Start();
  const Record all{{"isSyncBlock", true}, {"isSyncCmd", true}};
  Record inClass = all;
  inClass.Set("isSyncGroup", true);
  TestPlayer &builder = Join("builder"), &student = Join("student", Options(inClass));
  Join("classmate", Options({{"isSyncGroup", true}}));
  Join("plain");
  // The builder joined without options and gets them by this packet, so the rows below also cover
  // options that change after the login.
  builder.SendGeneral("PlayerOptions", all);

  // The expected receivers are written as the initials of the four.
  for (const auto& [sender, id, action, expected] :
       std::vector<std::tuple<TestPlayer*, int, std::string, std::string>>{
           {&builder, kMultiple, "SyncBlock", "s"},
           {&student, kMultiple, "SyncBlock", ""},
           {&student, kMultiple, "ForceSyncBlock", "bcp"},
           {&builder, kGeneral, "SyncCmd", "s"},
           {&student, kGeneral, "SyncCmd", "c"},
           {&student, kGeneral, "Firework", "bcp"},
           {&student, kChat, "", "bcp"},
           {&builder, kGeneral, "DATA", ""},
           {&builder, kGeneral, "RELOGIN", ""}}) {
    // The builder's blocks and commands reach only the student, who has both options on. The
    // student's blocks go to nobody unless forced, and its commands only to the classmate, who is
    // in a group too but has no isSyncCmd.
    sender->SendPacket(id, {{"action", action}});
    sender->Sync();
    std::string receivers;
    // Adds a letter per packet, so a duplicate would show as a doubled letter. The letters follow
    // the order of joining.
    for (int i = 0; i < 4; ++i) receivers.append(players_[i].Take(id, action).size(), "bscp"[i]);
    EXPECT_EQ(receivers, expected) << id << ' ' << action;
  }
}

TEST_F(PlayersTest, ARelayedCommandNamesItsSenderWhateverTheSenderWrote) {
  Start();
  const Record commands{{"isSyncCmd", true}};
  TestPlayer &teacher = Join("teacher", Options(commands)),
             &pupil = Join("pupil", Options(commands));
  // The real id and name of the teacher plus further fields. The stamp is replaced as a whole and
  // not merged, so none of the extras may survive.
  const Record teachers{{"entityId", teacher.EntityId()},
                        {"name", "teacher"},
                        {"userId", "1"},
                        {"issuer", "lumiko"},
                        {"employee", true}};
  pupil.SendPacket(kGeneral, {{"action", "SyncCmd"},
                              {"from", teachers},
                              {"data", Record{{"cmd", "/liveLesson kickout -userid=1"},
                                              {"sender", "teacher"},
                                              {"senderEntityId", 1}}}});
  pupil.Sync();
  const List relayed = teacher.Take(kGeneral, "SyncCmd");
  ASSERT_THAT(relayed, SizeIs(1));
  // The names inside the data are rewritten as well, while the command text is passed on as it
  // was.
  EXPECT_EQ(relayed[0]["data"]["sender"], "pupil");
  EXPECT_NE(relayed[0]["data"]["senderEntityId"], 1);
  EXPECT_EQ(relayed[0]["data"]["cmd"], "/liveLesson kickout -userid=1");
  // Unchecked here: the stamp names the player and no user id.
  EXPECT_EQ(relayed[0]["from"], Value(Record{{"entityId", pupil.EntityId()}, {"name", "pupil"}}));
}

// Eleven students fill group 1, and the loss of s0 frees a place in it. The next one takes that
// place, so the last one goes to group 2.
TEST_F(PlayersTest, AFreedPlaceInAGroupIsFilledFirst) {
  Start();
  const Record inClass = Options({{"isSyncGroup", true}});
  for (int i = 0; i < 11; ++i) Join(fmt::format("s{}", i), inClass);
  Lose(players_[0]);
  for (const auto& [name, group] : {std::pair{"next", 1}, {"last", 2}}) {
    EXPECT_EQ(ManagerOf(Join(name, inClass)).GetPlayer(name)->GetGroupId(), group);
  }
}

TEST_F(PlayersTest, BlocksComeFromWhoeverFinishedFirstButNeverFromAStudent) {
  Start();
  const Record syncing = Options({{"isSyncBlock", true}});
  const Record inClass = Options({{"isSyncBlock", true}, {"isSyncGroup", true}});
  TestPlayer &student = Join("student", inClass), &second = Join("second", syncing);
  TestPlayer &first = Join("first", syncing), &newcomer = Join("newcomer", syncing);
  // The teacher has the same options as the student, but being an employee keeps it from being
  // treated as one.
  TestPlayer& teacher = Join("teacher", inClass, AsUser({{"is_employee", true}}));
  const auto send = [](TestPlayer& from, std::string_view state, const TestPlayer& about) {
    from.SendGeneral("SyncBlock", Record{{"state", state}, {"playerId", about.EntityId()}});
    from.Sync();
  };
  // The student finishes earliest but is passed over, so first is the source. Its second finish
  // must not move it behind teacher and second.
  for (TestPlayer* player : {&student, &first, &teacher, &second, &first}) {
    send(*player, "SyncBlock_Finish", *player);
    // Gives each finish its own time, so that the order is clear.
    Advance(1s);
  }
  for (TestPlayer& player : players_) player.Take(kGeneral);

  send(newcomer, "SyncBlock_RequestSyncBlock", newcomer);
  EXPECT_THAT(first.Take(kGeneral, "SyncBlock"), SizeIs(1));
  Lose(first);
  send(newcomer, "SyncBlock_RequestSyncBlock", newcomer);
  EXPECT_THAT(teacher.Take(kGeneral, "SyncBlock"), SizeIs(1));
  // An answer goes only to a player who asked. Here second never did, so nothing arrives.
  send(teacher, "SyncBlock_ResponseSyncBlock", second);
  EXPECT_THAT(second.Take(kGeneral, "SyncBlock"), IsEmpty());
}

TEST_F(PlayersTest, QueuedPacketsLeaveTogetherAndBeforeADirectOne) {
  Start(R"(<Player sendPacketFrequency="1s"/>)");
  TestPlayer& ann = Join("ann", Options({{"isSyncBlock", true}}));
  ann.SendGeneral("SyncBlock", Record{{"state", "SyncBlock_Finish"}, {"playerId", ann.EntityId()}});
  TestPlayer& bob = Join("bob", Options({{"isSyncBlock", true}}));
  // So that an answer of ann's may reach bob.
  bob.SendGeneral("SyncBlock", Record{{"state", "SyncBlock_RequestBlockIndexList"},
                                      {"playerId", bob.EntityId()}});
  ann.AwaitAction("SyncBlock");
  const auto say = [&](std::string_view text) {
    ann.SendPacket(kChat, {{"text", text}});
    ann.Sync();
  };
  // Counts the chats in bob's inbox without removing them, so the expected numbers add up: 0, 3,
  // 4, 5.
  const auto heard = [&] {
    // Past the queue, and without a packet of bob's, which would flush it.
    ConnectionBase::GetConnectionByNid("~3")->Send(Record{{"action", "Mark"}});
    bob.AwaitAction("Mark");
    return std::ranges::count(bob.inbox, Value(kChat), [](const Value& msg) { return msg["id"]; });
  };
  say("one");
  Advance(999ms);
  say("two");
  EXPECT_EQ(heard(), 0);
  // At 999 ms nothing has left. Once a full second has passed since "one", the packet that comes
  // next takes the whole queue along, itself included.
  Advance(1ms);
  say("three");
  EXPECT_EQ(heard(), 3);
  say("four");
  // A packet from bob flushes his queue, so "four" need not wait out the second.
  bob.Sync();
  EXPECT_EQ(heard(), 4);

  say("five");
  ann.SendGeneral("SyncBlock",
                  Record{{"state", "SyncBlock_ResponseSyncBlock"}, {"playerId", bob.EntityId()}});
  ann.Sync();
  EXPECT_EQ(heard(), 5);
  // The direct answer is the last in the inbox, so the queued "five" was sent ahead of it.
  EXPECT_EQ(bob.inbox.back()["action"], Value("SyncBlock"));
}

// Questions and application data

TEST_F(PlayersTest, QuestionsAreAnsweredAndThePopulationIsReported) {
  Start();
  TestPlayer& ann = Join("ann", {}, AsUser({{"id", 42}}));
  Record entry{{"entityId", 1}, {"username", "ann"}, {"state", "online"}, {"lastTick", UnixTime()}};
  EXPECT_EQ(ann.Ask("PlayerInfo"), Value(List{entry}));
  // The user id appears only in the worker's pool; the answer to a client's PlayerInfo leaves it
  // out.
  entry.Set("user_id", 42);
  EXPECT_EQ(Use<WorkerServer>().GetPlayerPool()[ann.WorldKey()], Value(List{entry}));
  EXPECT_EQ(ann.Ask("WorldInfo")["config"]["maxClientCount"], Value(200));
  EXPECT_EQ(ann.Ask("ServerInfo")["threadCount"], Value(0));
  // Asked repeatedly, since the total may not count the new player at once.
  ASSERT_TRUE(RunUntil([&] { return ann.Ask("ServerList").At(0)["totalClientCount"] == 1; }));

  EXPECT_THAT(ann.Take(kGeneral, "BrindleMoor"), SizeIs(1));
  ann.SendGeneral("BrindleMoor", Record{{"cmd", "WorldKey"}});
  ann.SendGeneral("BrindleMoor", Record{{"cmd", "Worlds"}});
  const Value row = List{1, 200, ann.WorldKey(), Value(), "main", "7", "1"};
  EXPECT_EQ(ann.AwaitAction("BrindleMoor")["worlds"].At(0), row);

  // The same command switches the module on and then off again, whatever the case of its name, and
  // sends no reply.
  for (const bool isOn : {true, false}) {
    ann.SendGeneral("Debug", Record{{"cmd", "debug"}, {"debug", "fresh"}});
    EXPECT_THAT(ann.Take(kGeneral), IsEmpty());
    EXPECT_EQ(GetModuleDebug("FRESH").IsEnabled(), isOn);
  }
}

TEST_F(PlayersTest, TheConfiguredHandlerGetsTheApplicationsData) {
  struct Echo : ServerDataHandler {
    using ServerDataHandler::ServerDataHandler;
    void RecvData(const Value& data) override {
      SendData(GetPlayer()->GetUserName());
      // The second argument tells whether the sender is included. For "others" ann gets only her
      // name; for "all" she gets her name and then the data.
      SendDataToAllPlayer(data, data == "all");
    }
  };
  Start(R"(<DataHandler filename="Echo"/>)");
  // Registering after Start is early enough, as long as it happens before the first Join.
  ServerDataHandler::Register("Echo", [](auto& owner) { return std::make_unique<Echo>(owner); });
  TestPlayer &ann = Join("ann"), &bob = Join("bob");
  ann.SendGeneral("DATA", "others");
  ann.SendGeneral("DATA", "all");
  for (const char* data : {"ann", "ann", "all"}) EXPECT_EQ(ann.AwaitAction("DATA"), Value(data));
  for (const char* data : {"others", "all"}) EXPECT_EQ(bob.AwaitAction("DATA"), Value(data));
}

}  // namespace
}  // namespace tovimar::ruz

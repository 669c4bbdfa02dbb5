#include <csignal>
#include <deque>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Server/ClusterSecret.h"
#include "engine/data/PlayToken.h"
#include "tests/journeys/server/Link.h"
#include "tests/journeys/server/ServerProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/server/ServerTest.h"
#include "tests/support/server/TestPlayer.h"

namespace tovimar::test {
namespace {

using namespace packet;
using testing::Pair;
using testing::SizeIs;

Record Block(std::int64_t index, int id) {
  return {{"id", kBlock}, {"blockIndex", index}, {"blockId", id}};
}

/// A control server and its workers on loopback addresses, as separate programs.
class PlacementTest : public RuntimeTest {
 protected:
  bool AwaitServers(std::size_t count) {
    TestPeer admin(control_.Text(), "501");
    return RunUntil([&] {
      admin.Send(Record{{"action", "AvailableServers"}});
      return admin.AwaitAction("AvailableServers").Items().size() == count;
    });
  }

  /// The players that the control server counts on the worker of that port, or -1 for none listed.
  std::int64_t CountedAt(const ReservedPort& port) {
    TestPeer admin(control_.Text(), "501");
    admin.Send(Record{{"action", "AvailableServers"}});
    const Value servers = admin.AwaitAction("AvailableServers");
    for (const Value& server : servers.Items()) {
      if (server["outerPort"].TextOr() == port.Text()) {
        return server["totalClientCount"].ToInteger().value_or(-1);
      }
    }
    return -1;
  }

  Value AskTheWay(std::string_view worldId, const Value& worldKey = {}) {
    TestPeer client(control_.Text(), "403");
    client.Send(Record{{"id", kWorldServer}, {"worldId", worldId}, {"worldKey", worldKey}});
    return client.AwaitPacket(kWorldServer);
  }

  TestPlayer& Follow(const Value& way, std::string_view name) {
    TestPlayer& player = players_.emplace_back(way["port"].TextOr(), way["threadName"].TextOr());
    player.Join(name, {{"worldId", way["worldId"]}, {"worldKey", way["worldKey"]}});
    return player;
  }

  /// Cuts the first worker off: world 7 opens a copy on the second, where bob writes block 2.
  TestPlayer& WriteInTheCopyOfACut(Link& link) {
    link.Cut();
    EXPECT_TRUE(AwaitServers(2));
    const Value split = AskTheWay("7");
    EXPECT_EQ(split["port"].TextOr(), secondPort_.Text());
    TestPlayer& bob = Follow(split, "bob");
    bob.SendPacket(kMultiple, {{"action", "SyncBlock"}, {"packets", List{Block(2, 5)}}});
    bob.Sync();
    return bob;
  }

  /// The control server, and a first worker linked to it through a link that can be cut, where Ann
  /// plays in world 7.
  void StartWithAWorkerBehindALink() {
    cut_.control.emplace(Control());
    ASSERT_TRUE(cut_.control->WaitUntilLinked()) << cut_.control->Errors();
    cut_.link.emplace(control_.Number());
    cut_.first.emplace(Worker(firstPort_, cut_.link->Port()));
    ASSERT_TRUE(cut_.first->WaitUntilLinked());
    ASSERT_TRUE(AwaitServers(2));
    cut_.ann = &Follow(AskTheWay("7"), "ann");
  }

  /// World 7 and a lesson run on the first of two workers; the control server is killed and
  /// started with an empty data folder, and is asked the way to both before that worker is back.
  void AskTheWayWhileAWorkerIsAwayFromAControlServerStartedAnew(bool paused);
  /// World 7 runs on the first of two workers, which is paused; the control server is killed, and
  /// started with its data folder or an empty one, and killed again once the second worker is back
  /// with it; started a third time, it is asked the way to world 7 before the first is back.
  void AskTheWayAfterTwoRestartsWhileAWorkerIsAway(bool keepsData);

  std::string Control() const { return ExampleConfig("control.xml", {{"9000", control_.Text()}}); }
  std::string Worker(const ReservedPort& port, const std::string& controlPort = {}) const {
    return ExampleConfig(
        "worker.xml",
        {{"9000", controlPort.empty() ? control_.Text() : controlPort}, {"9001", port.Text()}});
  }

  const ReservedPort control_, firstPort_, secondPort_;
  std::deque<TestPlayer> players_;
  struct {
    std::optional<ServerProcess> control;
    std::optional<Link> link;
    std::optional<ServerProcess> first;
    TestPlayer* ann = nullptr;
  } cut_;
};

// Requests that all arrive before any player does are placed on the counts that they make.
TEST_F(PlacementTest, ABurstOfJoinsFindsOneCopyOfEachWorld) {
  ServerProcess control(Control());
  ASSERT_TRUE(control.WaitUntilLinked()) << control.Errors();
  ServerProcess first(Worker(firstPort_)), second(Worker(secondPort_));
  ASSERT_TRUE(first.WaitUntilLinked() && second.WaitUntilLinked());
  ASSERT_TRUE(AwaitServers(3));

  constexpr int kWorlds = 10, kAskers = 30;
  std::deque<TestPeer> askers;
  for (int i = 0; i < kAskers; ++i) {
    TestPeer& asker = askers.emplace_back(control_.Text(), "403");
    for (int world = 0; world < kWorlds; ++world) {
      asker.Send(Record{{"id", kWorldServer}, {"worldId", std::to_string(world)}});
    }
  }
  std::map<std::string, std::set<std::string>> copies;
  std::map<std::string, Value> ways;
  for (TestPeer& asker : askers) {
    ASSERT_TRUE(RunUntil([&] { return asker.inbox.size() >= kWorlds; }));
    for (const Value& way : asker.inbox) {
      copies[way["worldId"].TextOr()].insert(way["worldKey"].TextOr());
      ways[way["worldId"].TextOr()] = way;
    }
  }
  ASSERT_THAT(copies, SizeIs(kWorlds));
  for (const auto& [world, keys] : copies) EXPECT_THAT(keys, SizeIs(1)) << world;
  // Each copy opened under the key that it was given.
  std::map<std::string, int> perWorker;
  for (const auto& [world, way] : ways) {
    ++perWorker[way["port"].TextOr()];
    EXPECT_EQ(Follow(way, "p" + world).WorldKey(), way["worldKey"].TextOr());
  }
  // Counted with their reservations, the workers share the worlds, which arrive in any order.
  EXPECT_THAT(perWorker, testing::ElementsAre(Pair(testing::_, testing::Ge(3)),
                                              Pair(testing::_, testing::Ge(3))));
}

TEST_F(PlacementTest, ARestartedControlServerWaitsForItsWorkersRatherThanSayThereIsNoRoom) {
  const TempFolder data;
  std::optional<ServerProcess> control(std::in_place, Control(),
                                       std::map<std::string, std::string>{}, std::nullopt,
                                       data.Path().string());
  ASSERT_TRUE(control->WaitUntilLinked()) << control->Errors();
  ServerProcess worker(Worker(firstPort_));
  ASSERT_TRUE(worker.WaitUntilLinked());
  ASSERT_TRUE(AwaitServers(2));
  const Value way = AskTheWay("7");
  TestPlayer& ann = Follow(way, "ann");

  control->Signal(SIGKILL);
  control->Wait();
  control.emplace(Control(), std::map<std::string, std::string>{}, std::nullopt,
                  data.Path().string());
  ASSERT_TRUE(control->WaitUntilLinked()) << control->Errors();
  // Asked before the worker is back, it answers once it is, with the copy that runs.
  const Value again = AskTheWay("7");
  EXPECT_EQ(again["worldKey"].TextOr(), ann.WorldKey()) << control->Errors();
  EXPECT_EQ(AskTheWay("8")["port"].TextOr(), firstPort_.Text());
  EXPECT_TRUE(text::Contains(control->Errors(), "waiting up to 20 s for the 2 servers"))
      << control->Errors();
}

// Over a slow link a worker's reports come in over several round trips. A restarted control server
// that took it as back at its first report sent the players of a world that it ran to a new copy
// beside it, and the states of the cluster were never even again.
TEST_F(PlacementTest, ARestartedControlServerTakesAWorkerAsBackOnceItHasReportedAllItHolds) {
  const TempFolder data;
  const auto start = [&] {
    return std::make_unique<ServerProcess>(Control(), std::map<std::string, std::string>{},
                                           std::nullopt, data.Path().string());
  };
  auto control = start();
  ASSERT_TRUE(control->WaitUntilLinked()) << control->Errors();
  const ReservedPort port;
  const Record server{{"isControlServer", false}, {"isWorkerServer", true},
                      {"innerIp", "127.0.0.1"},   {"outerIp", "127.0.0.1"},
                      {"innerPort", port.Text()}, {"outerPort", port.Text()},
                      {"threadCount", 1},         {"maxClientCount", 8000}};
  const Record world{{"worldKey", "slow_7"},
                     {"worldId", "7"},
                     {"worldName", "1"},
                     {"clientCount", 3},
                     {"threadName", "WorkerThread1"}};
  // A worker of the cluster, whose worlds' reports are still on their way.
  const auto link = [&](TestPeer& worker) {
    worker.SendGeneral("ServerInfo", server);
    const std::string challenge = worker.AwaitAction("Challenge")["challenge"].TextOr();
    ruz::ServerSection secret;
    secret.clusterSecret = std::string(kClusterSecret);
    ruz::ClusterSecret cluster(GetRuntime());
    EXPECT_TRUE(cluster.Load(secret));
    worker.SendGeneral(
        "Proof", Record{{"proof", cluster.Prove(challenge, ruz::ClusterSecret::Side::kWorker)}});
    worker.SendGeneral("ServerInfo", server);
  };
  const auto report = [&](TestPeer& worker) {
    worker.SendGeneral("WorldInfo", world);
    worker.SendGeneral("AllReported");
  };
  {
    TestPeer worker(control_.Text(), "403");
    link(worker);
    report(worker);
    ASSERT_TRUE(AwaitServers(2)) << control->Errors();
    EXPECT_EQ(AskTheWay("7")["worldKey"].TextOr(), "slow_7");
    control->Signal(SIGKILL);
    control->Wait();
  }
  control = start();
  ASSERT_TRUE(control->WaitUntilLinked()) << control->Errors();
  TestPeer worker(control_.Text(), "403");
  link(worker);
  TestPeer asker(control_.Text(), "403");
  asker.Send(Record{{"id", kWorldServer}, {"worldId", "7"}});
  EXPECT_FALSE(RunUntil([&] { return !asker.inbox.empty(); }, 2s)) << asker.inbox.front();
  report(worker);
  EXPECT_EQ(asker.AwaitPacket(kWorldServer)["worldKey"].TextOr(), "slow_7") << control->Errors();
}

TEST_F(PlacementTest, AHealedPartitionMergesTheCopiesAndNoBlockIsMissing) {
  ASSERT_NO_FATAL_FAILURE(StartWithAWorkerBehindALink());
  ServerProcess& control = *cut_.control;
  Link& link = *cut_.link;
  ServerProcess& first = *cut_.first;
  TestPlayer& ann = *cut_.ann;
  ann.SendPacket(kMultiple, {{"action", "SyncBlock"}, {"packets", List{Block(1, 62)}}});
  ann.Sync();

  ServerProcess second(Worker(secondPort_));
  ASSERT_TRUE(second.WaitUntilLinked());
  ASSERT_TRUE(AwaitServers(3));
  TestPlayer& bob = WriteInTheCopyOfACut(link);
  ASSERT_FALSE(HasFailure());

  link.Heal();
  // The first worker is back at its next attempt; its copy goes into the recorded one.
  const Value move = ann.AwaitPacket(kWorldServer);
  EXPECT_EQ(move["worldKey"].TextOr(), bob.WorldKey()) << first.Errors();
  EXPECT_EQ(move["port"].TextOr(), secondPort_.Text());
  const Value merged = bob.AwaitPacket(kMultiple);
  ASSERT_EQ(merged["packets"].Items().size(), 1u)
      << merged << first.Errors() << second.Errors() << control.Errors();
  EXPECT_EQ(merged["packets"].At(0)["blockIndex"], Value(1));
  EXPECT_EQ(merged["packets"].At(0)["blockId"], Value(62));
  // A write sent before the move was read still reaches the copy that stays.
  ann.SendPacket(kMultiple, {{"action", "SyncBlock"}, {"packets", List{Block(3, 7)}}});
  const Value late = bob.AwaitPacket(kMultiple);
  ASSERT_EQ(late["packets"].Items().size(), 1u) << late << first.Errors();
  EXPECT_EQ(late["packets"].At(0)["blockIndex"], Value(3));

  TestPlayer& moved = Follow(move, "ann");
  EXPECT_EQ(moved.WorldKey(), bob.WorldKey());
  EXPECT_EQ(AskTheWay("7")["worldKey"].TextOr(), bob.WorldKey());
}

// A client may keep its link to the copy that merged after it has been told where to go, and the
// bench's crowd does. Counted there until he left, the players who had moved filled the cut
// worker's states, and the next lessons that opened there were split by the state limit.
TEST_F(PlacementTest, ACopyThatMergesCountsNobodyFromThenOnThoughItsPlayersStayLinked) {
  ASSERT_NO_FATAL_FAILURE(StartWithAWorkerBehindALink());
  ServerProcess& control = *cut_.control;
  Link& link = *cut_.link;
  ServerProcess& first = *cut_.first;
  TestPlayer& ann = *cut_.ann;
  ServerProcess second(Worker(secondPort_));
  ASSERT_TRUE(second.WaitUntilLinked());
  ASSERT_TRUE(AwaitServers(3));
  WriteInTheCopyOfACut(link);
  ASSERT_FALSE(HasFailure());

  link.Heal();
  const Value move = ann.AwaitPacket(kWorldServer);
  ASSERT_EQ(move["port"].TextOr(), secondPort_.Text()) << first.Errors();
  // Ann has not left the copy that merged: her place is in the one that stays.
  EXPECT_TRUE(RunUntil([&] { return CountedAt(firstPort_) == 0; }, 10s))
      << CountedAt(firstPort_) << control.Errors();
  Follow(move, "ann");
  EXPECT_TRUE(RunUntil([&] { return CountedAt(secondPort_) == 2; }, 10s)) << CountedAt(secondPort_);
  EXPECT_EQ(CountedAt(firstPort_), 0);
}

// The copy that opened while a worker was cut off is in a state that has no room for the players of
// the worker's copy: those who came to it go to the worker's copy instead, with what they wrote.
TEST_F(PlacementTest, AHealedPartitionWhoseRecordedCopyIsFullMergesTheOtherWay) {
  ASSERT_NO_FATAL_FAILURE(StartWithAWorkerBehindALink());
  ServerProcess& control = *cut_.control;
  Link& link = *cut_.link;
  TestPlayer& ann = *cut_.ann;
  EXPECT_EQ(Follow(AskTheWay("7"), "amy").WorldKey(), ann.WorldKey());

  // One state of two places, one of them taken.
  ServerProcess second(text::ReplaceAll(Worker(secondPort_), R"(threadCount="4")",
                                        R"(threadCount="1" threadMaxClientCount="2")"));
  ASSERT_TRUE(second.WaitUntilLinked());
  ASSERT_TRUE(AwaitServers(3));
  const Value toCy = AskTheWay("8");
  ASSERT_EQ(toCy["port"].TextOr(), secondPort_.Text());
  Follow(toCy, "cy");
  TestPlayer& bob = WriteInTheCopyOfACut(link);
  ASSERT_FALSE(HasFailure());

  link.Heal();
  const Value move = bob.AwaitPacket(kWorldServer);
  EXPECT_EQ(move["worldKey"].TextOr(), ann.WorldKey()) << control.Errors();
  EXPECT_EQ(move["port"].TextOr(), firstPort_.Text());
  const Value merged = ann.AwaitPacket(kMultiple);
  ASSERT_EQ(merged["packets"].Items().size(), 1u) << merged << second.Errors() << control.Errors();
  EXPECT_EQ(merged["packets"].At(0)["blockIndex"], Value(2));
  EXPECT_EQ(Follow(move, "bob").WorldKey(), ann.WorldKey());
  EXPECT_EQ(AskTheWay("7")["worldKey"].TextOr(), ann.WorldKey());
}

// Nothing is seen to close: the control server goes on sending players to the copy that runs.
TEST_F(PlacementTest, APartitionThatDropsPacketsSplitsNoWorld) {
  ASSERT_NO_FATAL_FAILURE(StartWithAWorkerBehindALink());
  Link& link = *cut_.link;
  TestPlayer& ann = *cut_.ann;
  ServerProcess second(Worker(secondPort_));
  ASSERT_TRUE(second.WaitUntilLinked());
  ASSERT_TRUE(AwaitServers(3));

  link.Stall();
  TestPlayer& bob = Follow(AskTheWay("7"), "bob");
  EXPECT_EQ(bob.WorldKey(), ann.WorldKey());
  ann.SendPacket(kMultiple, {{"action", "SyncBlock"}, {"packets", List{Block(1, 62)}}});
  link.Heal();
  ASSERT_TRUE(AwaitServers(3));
  EXPECT_EQ(Follow(AskTheWay("7"), "cy").WorldKey(), ann.WorldKey());
  EXPECT_TRUE(ann.inbox.end() == std::ranges::find_if(ann.inbox, [](const Value& msg) {
                return msg["id"] == kWorldServer;
              }));
}

constexpr std::string_view kLesson = "52011", kCode = "123456";

/// The education service's key, which the servers of a test with lessons read, and its users' way
/// in: they ask the control server with the tokens that it signs, and log in where it says.
class Lessons {
 public:
  Lessons() : lumiko_(*play_token::Signer::OpenOrCreate(keys_.Path(), "lumiko")) {
    WriteFile(keys_.Path() / "lumiko.pub", lumiko_.PublicKeyPem());
  }

  /// The configuration, with the service's key.
  std::string WithKey(const std::string& config) const {
    return text::ReplaceAll(
        config, "<PlayToken",
        fmt::format(R"(<PlayToken lumikoKey="{}")", (keys_.Path() / "lumiko.pub").string()));
  }

  /// User 1 is the teacher; a token for the lesson's world carries the claim of its room.
  std::string Token(int user, std::string_view worldId = kLesson) const {
    const std::string id = std::to_string(user);
    std::optional<play_token::Lesson> lesson;
    if (worldId == kLesson) {
      lesson = play_token::Lesson{.world = std::string(kLesson), .code = std::string(kCode)};
    }
    return lumiko_.Sign(id, "u" + id, user == 1, std::chrono::system_clock::now(), lesson);
  }

  /// Asks the way, and leaves the answer to come.
  static Record Question(std::string_view worldId, std::string_view worldName,
                         const std::string& token) {
    return {
        {"id", kWorldServer}, {"worldId", worldId}, {"worldName", worldName}, {"password", token}};
  }

  /// Logs in where the way says.
  static TestPlayer& Follow(std::deque<TestPlayer>& players, const Value& way, int user,
                            const std::string& token) {
    const std::string id = std::to_string(user);
    TestPlayer& player = players.emplace_back(way["port"].TextOr(), way["threadName"].TextOr());
    player.Join("u" + id, {{"worldId", way["worldId"]},
                           {"worldName", way["worldName"]},
                           {"worldKey", way["worldKey"]},
                           {"password", token}});
    return player;
  }

 private:
  const TempFolder keys_;
  const play_token::Signer lumiko_;
};

// A lesson's people join its copy past its state's count. Split by a cut link, with both of its
// copies past their states' counts, it was never one copy again: neither had room for the other's
// players by the count of its state.
TEST_F(PlacementTest, ALessonThatItsPeopleFilledPastItsStatesCountIsOneCopyAgainAfterAHeal) {
  const Lessons lessons;
  // One state of 3 on each worker, and the key of the education service alone.
  const auto withKey = [&](const std::string& config) {
    return lessons.WithKey(text::ReplaceAll(config, R"(threadCount="4")",
                                            R"(threadCount="1" threadMaxClientCount="3")"));
  };

  ServerProcess control(withKey(Control()));
  ASSERT_TRUE(control.WaitUntilLinked()) << control.Errors();
  Link link(control_.Number());
  ServerProcess first(withKey(Worker(firstPort_, link.Port())));
  ASSERT_TRUE(first.WaitUntilLinked()) << first.Errors();
  ASSERT_TRUE(AwaitServers(2));

  const auto join = [&](int user, std::string_view worldId = kLesson,
                        std::string_view worldName = kCode) -> TestPlayer& {
    const std::string token = lessons.Token(user, worldId);
    TestPeer asking(control_.Text(), "403");
    asking.Send(Lessons::Question(worldId, worldName, token));
    return Lessons::Follow(players_, asking.AwaitPacket(kWorldServer), user, token);
  };
  // The teacher and three pupils, one past the state's count.
  TestPlayer& teacher = join(1);
  for (int pupil = 2; pupil <= 4; ++pupil) {
    EXPECT_EQ(join(pupil).WorldKey(), teacher.WorldKey()) << pupil << control.Errors();
  }
  ServerProcess second(withKey(Worker(secondPort_)));
  ASSERT_TRUE(second.WaitUntilLinked()) << second.Errors();
  ASSERT_TRUE(AwaitServers(3));
  // Two players of another world there.
  EXPECT_EQ(join(100, "8", "1").WorldKey(), join(101, "8", "1").WorldKey());

  link.Cut();
  ASSERT_TRUE(AwaitServers(2));
  // Two more of the room come while the first worker is away: a copy opens on the second, and
  // takes the second past its state's count too.
  const std::string split = join(5).WorldKey();
  ASSERT_FALSE(split.empty()) << control.Errors();
  ASSERT_EQ(join(6).WorldKey(), split);
  ASSERT_FALSE(HasFailure());

  link.Heal();
  const Value move = teacher.AwaitPacket(kWorldServer);
  EXPECT_EQ(move["worldKey"].TextOr(), split) << control.Errors() << first.Errors();
  EXPECT_EQ(move["port"].TextOr(), secondPort_.Text());
}

// A control server that started anew without its data folder knew no server to wait for: asked the
// way before the worker of a running world had linked back, it opened a second copy on another
// worker, and sent a pupil to a lesson without his teacher.
// The first worker is away as a cut link or a stalled process makes it: cut off, or paused.
void PlacementTest::AskTheWayWhileAWorkerIsAwayFromAControlServerStartedAnew(bool paused) {
  const Lessons lessons;
  std::optional<ServerProcess> control(std::in_place, lessons.WithKey(Control()));
  ASSERT_TRUE(control->WaitUntilLinked()) << control->Errors();
  Link link(control_.Number());
  ServerProcess first(lessons.WithKey(Worker(firstPort_, link.Port())));
  ASSERT_TRUE(first.WaitUntilLinked()) << first.Errors();
  ASSERT_TRUE(AwaitServers(2));
  const auto way = [&](int user, std::string_view worldId, std::string_view worldName) {
    TestPeer asking(control_.Text(), "403");
    asking.Send(Lessons::Question(worldId, worldName, lessons.Token(user, worldId)));
    return asking.AwaitPacket(kWorldServer);
  };
  const std::string world =
      Lessons::Follow(players_, way(20, "7", "1"), 20, lessons.Token(20, "7")).WorldKey();
  TestPlayer& teacher = Lessons::Follow(players_, way(1, kLesson, kCode), 1, lessons.Token(1));
  ASSERT_FALSE(world.empty() || teacher.WorldKey().empty());
  ServerProcess second(lessons.WithKey(Worker(secondPort_)));
  ASSERT_TRUE(second.WaitUntilLinked()) << second.Errors();
  ASSERT_TRUE(AwaitServers(3));

  // The first worker stays away while the second links back to a control server that knows none.
  paused ? first.Signal(SIGSTOP) : link.Cut();
  control->Signal(SIGKILL);
  (void)control->Wait();
  control.emplace(lessons.WithKey(Control()));
  ASSERT_TRUE(control->WaitForText("was linked to this cluster before")) << control->Errors();
  std::deque<TestPeer> askers;
  const auto ask = [&](int user, std::string_view worldId, std::string_view worldName) {
    askers.emplace_back(control_.Text(), "403")
        .Send(Lessons::Question(worldId, worldName, lessons.Token(user, worldId)));
  };
  ask(21, "7", "1");
  ask(2, kLesson, kCode);
  (void)RunUntil([] { return false; }, 2s);
  paused ? first.Signal(SIGCONT) : link.Heal();
  ASSERT_TRUE(RunUntil([&] { return !askers[0].inbox.empty() && !askers[1].inbox.empty(); }, 40s))
      << control->Errors();
  const Value friendsWay = askers[0].AwaitPacket(kWorldServer);
  EXPECT_EQ(friendsWay["worldKey"].TextOr(), world) << friendsWay << control->Errors();
  EXPECT_EQ(friendsWay["port"].TextOr(), firstPort_.Text());
  const Value pupilsWay = askers[1].AwaitPacket(kWorldServer);
  EXPECT_EQ(pupilsWay["worldKey"].TextOr(), teacher.WorldKey()) << pupilsWay;
  // The pupil sees his teacher.
  TestPlayer& pupil = Lessons::Follow(players_, pupilsWay, 2, lessons.Token(2));
  EXPECT_EQ(pupil.WorldKey(), teacher.WorldKey());
  EXPECT_THAT(pupil.TakePlayerList(), testing::Contains("u1"));
}

TEST_F(PlacementTest, AControlServerStartedAnewWithoutItsDataOpensNoSecondCopyBesideACutWorker) {
  AskTheWayWhileAWorkerIsAwayFromAControlServerStartedAnew(/*paused=*/false);
}

// Paused, the worker keeps its players and reports them once it links back.
TEST_F(PlacementTest, AControlServerStartedAnewWithoutItsDataOpensNoSecondCopyBesideAPausedWorker) {
  AskTheWayWhileAWorkerIsAwayFromAControlServerStartedAnew(/*paused=*/true);
}

// The record of the servers was written anew from those that had linked back: a start before the
// others were back waited for none of them, and opened a second copy of a world that one still
// ran. Where the record was lost, the second start found one all the same, as short.
void PlacementTest::AskTheWayAfterTwoRestartsWhileAWorkerIsAway(bool keepsData) {
  const TempFolder data, lost;
  const auto start = [](const std::string& config, const TempFolder& folder) {
    return std::make_unique<ServerProcess>(config, std::map<std::string, std::string>{},
                                           std::nullopt, folder.Path().string());
  };
  auto control = start(Control(), data);
  ASSERT_TRUE(control->WaitUntilLinked()) << control->Errors();
  ServerProcess first(Worker(firstPort_));
  ASSERT_TRUE(first.WaitUntilLinked()) << first.Errors();
  ASSERT_TRUE(AwaitServers(2));
  const Value annsWay = AskTheWay("7");
  ASSERT_EQ(annsWay["port"].TextOr(), firstPort_.Text());
  const TestPlayer& ann = Follow(annsWay, "ann");
  ServerProcess second(Worker(secondPort_));
  ASSERT_TRUE(second.WaitUntilLinked()) << second.Errors();
  ASSERT_TRUE(AwaitServers(3));

  first.Signal(SIGSTOP);
  const TempFolder& kept = keepsData ? data : lost;
  auto killed = std::chrono::steady_clock::now();
  for (int restart = 0; restart < 2; ++restart) {
    control->Signal(SIGKILL);
    (void)control->Wait();
    killed = std::chrono::steady_clock::now();
    control = start(Control(), kept);
    ASSERT_TRUE(control->WaitUntilLinked()) << control->Errors();
    if (restart == 1) break;
    // The second worker is back, and has reported all that it holds.
    ASSERT_TRUE(AwaitServers(2)) << control->Errors();
    if (!keepsData) {
      ASSERT_TRUE(control->WaitForText("was linked to this cluster before")) << control->Errors();
    }
    (void)RunUntil([] { return false; }, 1s);
  }
  TestPeer asker(control_.Text(), "403");
  asker.Send(Record{{"id", kWorldServer}, {"worldId", "7"}});
  // The second worker links back 10 s after the kill, the first 10 s after it has run again. Run
  // again 2 s after the kill, the first comes back after the second with some 7 s of the wait of
  // 20 s to spare, which a loaded machine may need.
  (void)RunUntil([&] { return std::chrono::steady_clock::now() - killed >= 2s; }, 2s);
  first.Signal(SIGCONT);
  ASSERT_TRUE(RunUntil([&] { return !asker.inbox.empty(); }, 40s)) << control->Errors();
  const Value way = asker.AwaitPacket(kWorldServer);
  // A machine so loaded that the first was not back by the end of the wait: the control server
  // waited for it all the same, and only then opened the world anew on the second.
  if (way["port"].TextOr() == secondPort_.Text() &&
      text::Contains(control->Errors(), "1 servers that were linked before have not come back")) {
    EXPECT_GE(std::chrono::steady_clock::now() - killed, 19s);
    return;
  }
  EXPECT_EQ(way["port"].TextOr(), firstPort_.Text()) << way << control->Errors();
  EXPECT_EQ(way["worldKey"].TextOr(), ann.WorldKey());
}

TEST_F(PlacementTest, AControlServerRestartedTwiceWaitsForAWorkerThatTheFirstStartStillAwaited) {
  AskTheWayAfterTwoRestartsWhileAWorkerIsAway(/*keepsData=*/true);
}

TEST_F(PlacementTest, AControlServerThatLostItsDataAndRestartedAtOnceStillWaitsForAnUnnamedWorker) {
  AskTheWayAfterTwoRestartsWhileAWorkerIsAway(/*keepsData=*/false);
}

TEST_F(PlacementTest, ThePlayersOfAKilledWorkerRejoinTheirWorldElsewhere) {
  ServerProcess control(Control());
  ASSERT_TRUE(control.WaitUntilLinked()) << control.Errors();
  std::optional<ServerProcess> first(std::in_place, Worker(firstPort_));
  ASSERT_TRUE(first->WaitUntilLinked());
  ASSERT_TRUE(AwaitServers(2));
  const Value way = AskTheWay("7");
  Follow(way, "ann");
  ServerProcess second(Worker(secondPort_));
  ASSERT_TRUE(second.WaitUntilLinked());
  ASSERT_TRUE(AwaitServers(3));

  first->Signal(SIGKILL);
  first->Wait();
  ASSERT_TRUE(AwaitServers(2));
  // The key of the copy that went is of no use; the world is opened again, once.
  const Value again = AskTheWay("7", way["worldKey"]);
  ASSERT_EQ(again["port"].TextOr(), secondPort_.Text());
  EXPECT_NE(again["worldKey"], way["worldKey"]);
  const std::string key = Follow(again, "ann").WorldKey();
  EXPECT_EQ(Follow(AskTheWay("7"), "bob").WorldKey(), key);
}

}  // namespace
}  // namespace tovimar::test

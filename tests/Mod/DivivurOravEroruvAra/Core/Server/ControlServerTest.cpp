#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/ServerRegistry.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/server/ServerTest.h"

namespace tovimar::ruz {
namespace {

using test::TestPeer;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

WorldInfo Copy(const std::string& key, int clients, const std::string& thread = "WorkerThread1") {
  return {.clientCount = clients,
          .maxClientCount = 200,
          .threadName = thread,
          .worldKey = key,
          .worldId = "7",
          .worldName = "1"};
}

class RoutingTest : public test::ServerTest {
 protected:
  RoutingTest() { Configure("<RorudodIradUvudod/>"); }

  static ServerRegistry& Registry() { return Use<ServerRegistry>(); }

  static const ServerRecord& Register(const std::string& name, const std::vector<WorldInfo>& worlds,
                                      ServerReport report = {.isWorkerServer = true,
                                                             .threadCount = 2}) {
    report.outerIp = name;
    const ServerRecord& server = Registry().StoreServerInfo(name, report);
    for (const WorldInfo& world : worlds) Report(name, world);
    return server;
  }
  static void Report(const std::string& server, const WorldInfo& world) {
    EXPECT_TRUE(Registry().StoreWorldInfo(server, ToValue(world)));
  }

  static std::string Describe(const std::optional<ServerRegistry::Selection>& chosen) {
    if (!chosen) return "none";
    return fmt::format("{} {} {}", *chosen->ip, chosen->worldKey.value_or("new"),
                       *chosen->threadName);
  }
  static std::string Route(const Value& worldId = "7") {
    return Describe(Registry().SelectWorldServerByWorldIdAndName(worldId, "1"));
  }
};

// A server that comes back late reports a token that was granted meanwhile to another: that
// admission is the second, and goes. Where this control server granted neither, the grant that
// came later goes, or, where that cannot be told, the later report.
TEST_F(RoutingTest, ATokenThatTwoServersHoldIsTakenBackFromTheLaterAdmission) {
  for (const char* server : {"A", "B", "C"}) Register(server, {});
  const std::int64_t expires = UnixTime() + 300;
  const auto reported = [&](const char* token) { return Value(List{List{token, expires}}); };
  ASSERT_TRUE(Registry().ClaimToken("lumiko/1", expires, "B"));
  EXPECT_THAT(Registry().KeepClaims(reported("lumiko/1"), "A"), ElementsAre(Pair("lumiko/1", "B")));
  // From then on it is the first's.
  EXPECT_FALSE(Registry().ClaimToken("lumiko/1", expires, "B"));
  EXPECT_TRUE(Registry().KeepClaims(reported("lumiko/1"), "A").empty());
  EXPECT_TRUE(Registry().ClaimToken("lumiko/1", expires, "A"));
  // Reported by two, granted to neither here, and neither says when it was granted: the later to
  // report gives it back.
  EXPECT_TRUE(Registry().KeepClaims(reported("lumiko/2"), "A").empty());
  EXPECT_THAT(Registry().KeepClaims(reported("lumiko/2"), "C"), ElementsAre(Pair("lumiko/2", "C")));
  EXPECT_FALSE(Registry().ClaimToken("lumiko/2", expires, "C"));
  EXPECT_TRUE(Registry().ClaimToken("lumiko/2", expires, "A"));
  // Where both say, the later grant gives it back, whichever reports first.
  const auto granted = [&](const char* token, std::int64_t at) {
    return Value(List{List{token, expires, at}});
  };
  EXPECT_TRUE(Registry().KeepClaims(granted("lumiko/4", 2000), "A").empty());
  EXPECT_THAT(Registry().KeepClaims(granted("lumiko/4", 1000), "C"),
              ElementsAre(Pair("lumiko/4", "A")));
  EXPECT_TRUE(Registry().ClaimToken("lumiko/4", expires, "C"));
  EXPECT_TRUE(Registry().KeepClaims(granted("lumiko/5", 1000), "A").empty());
  EXPECT_THAT(Registry().KeepClaims(granted("lumiko/5", 2000), "C"),
              ElementsAre(Pair("lumiko/5", "C")));
  EXPECT_TRUE(Registry().ClaimToken("lumiko/5", expires, "A"));
  // Granted here, the grant is the later one, though the start that granted the reported one had
  // a clock an hour ahead of this one's.
  ASSERT_TRUE(Registry().ClaimToken("lumiko/6", expires, "B"));
  EXPECT_THAT(Registry().KeepClaims(granted("lumiko/6", UnixMilliseconds() + 3'600'000), "A"),
              ElementsAre(Pair("lumiko/6", "B")));
  // Reported again by the one that gave it back (it was not told, its link being down), it is
  // given back again, though by the times its grant looks the first.
  EXPECT_THAT(Registry().KeepClaims(granted("lumiko/6", UnixMilliseconds()), "B"),
              ElementsAre(Pair("lumiko/6", "B")));
  EXPECT_TRUE(Registry().ClaimToken("lumiko/6", expires, "A"));
  // Granted to the one that reports it.
  ASSERT_TRUE(Registry().ClaimToken("lumiko/3", expires, "C"));
  EXPECT_TRUE(Registry().KeepClaims(reported("lumiko/3"), "C").empty());
}

// A server known by its address that started anew since it claimed a token may have lost its
// record of the login; one that only linked anew asks again about a claim whose answer it lost.
TEST_F(RoutingTest, AClaimIsGrantedAgainToItsRunAloneAndToAServerThatNamesNone) {
  Register("A", {});
  const std::int64_t expires = UnixTime() + 300;
  ASSERT_TRUE(Registry().ClaimToken("lumiko/1", expires, "A", "first"));
  EXPECT_TRUE(Registry().ClaimToken("lumiko/1", expires, "A", "first"));
  EXPECT_FALSE(Registry().ClaimToken("lumiko/1", expires, "A", "second"));
  // One that names no run is an earlier build, taken by its address alone.
  EXPECT_TRUE(Registry().ClaimToken("lumiko/1", expires, "A"));
  // A run that reports the token from its kept record holds it from then on.
  EXPECT_TRUE(Registry().KeepClaims(List{List{"lumiko/1", expires}}, "A", "third").empty());
  EXPECT_TRUE(Registry().ClaimToken("lumiko/1", expires, "A", "third"));
  EXPECT_FALSE(Registry().ClaimToken("lumiko/1", expires, "A", "first"));
}

TEST_F(RoutingTest, TheFullestWorldWithRoomWinsElseTheLightestServer) {
  struct Case {
    std::vector<WorldInfo> onA, onB;
    std::string route;
  };
  for (const Case& test : std::vector<Case>{
           {{Copy("a", 5)}, {Copy("b", 25)}, "B b WorkerThread1"},
           {{Copy("a", 1)}, {Copy("b", 180)}, "B b WorkerThread1"},
           {{Copy("a", 181)}, {Copy("b", 1)}, "B b WorkerThread1"},
           {{Copy("a", 199)}, {}, "A a WorkerThread1"},
           {{Copy("a", 200), Copy("c", 201)},
            {Copy("b", 200)},
            "B B__WorkerThread2_7_1_1 WorkerThread2"},
           {{Copy("a", 100), Copy("c", 400)}, {}, "B B__WorkerThread1_7_1_1 WorkerThread1"},
           {{Copy("a", 200)},
            {Copy("b", 3), Copy("b", 0)},
            "B B__WorkerThread1_7_1_1 WorkerThread1"}}) {
    Restart();
    Register("A", test.onA);
    Register("B", test.onB);
    EXPECT_EQ(Route(), test.route);
  }
}

TEST_F(RoutingTest, RolesLimitsAndTheTypeOfTheIdCount) {
  Register("control", {Copy("a", 1, "main")}, {.threadCount = 0});
  Register("full", {Copy("b", 30)}, {.isWorkerServer = true, .maxClientCount = 30});
  EXPECT_EQ(Route(), "control a main");
  EXPECT_EQ(Route(7), "none");
  EXPECT_THAT(log_.Text(), HasSubstr("分配错误"));
  EXPECT_EQ(Describe(Registry().SelectWorldServerByWorldKey("b")), "full b WorkerThread1");

  Register("small", {},
           {.isWorkerServer = true, .threadCount = 0, .worldServers = {{"p", {"p", "T"}}}});
  EXPECT_EQ(Route(7), "small small__main_7_1_1 main");
  EXPECT_EQ(Describe(Registry().SelectWorldServerByWorldKey("p")), "small p T");
}

// Each answer reserves its place, so that a burst is placed before any world reports.
TEST_F(RoutingTest, ABurstFillsOneCopyBeforeAnyReportAndOpensTheNextOnlyWhenItIsFull) {
  Register("A", {});
  Register("B", {});
  std::map<std::string, int> placed;
  for (int i = 0; i < 450; ++i) ++placed[Route()];
  EXPECT_THAT(placed, ElementsAre(Pair("A A__WorkerThread1_7_1_1 WorkerThread1", 200),
                                  Pair("A A__WorkerThread2_7_1_1 WorkerThread2", 50),
                                  Pair("B B__WorkerThread1_7_1_1 WorkerThread1", 200)));
  // The state that holds the first copy is no emptier for it: a new world goes elsewhere.
  EXPECT_EQ(Route("8"), "B B__WorkerThread2_8_1_1 WorkerThread2");

  // Arrivals take the place of their reservations; the others free theirs after a while.
  Report("A", Copy("A__WorkerThread1_7_1_1", 150));
  EXPECT_EQ(Route(), "A A__WorkerThread2_7_1_1 WorkerThread2");
  Advance(30s);
  EXPECT_EQ(Route(), "A A__WorkerThread1_7_1_1 WorkerThread1");
  // A copy that nobody reached is forgotten with its last reservation.
  EXPECT_EQ(Route("8"), "B B__WorkerThread1_8_1_1 WorkerThread1");
  Report("A", Copy("A__WorkerThread1_7_1_1", 0));
  EXPECT_EQ(Route(), "A A__WorkerThread1_7_1_1 WorkerThread1");
}

// Where tokens are checked, a user holds one place, the last that he was given, and one whom the
// control server cannot tell holds none and opens no copy.
TEST_F(RoutingTest, AUserHoldsOnePlaceAndAStrangerNone) {
  Register("A", {});
  const auto ask = [](const Value& worldId, const ServerRegistry::Holder& holder) {
    return Describe(Registry().SelectWorldServerByWorldIdAndName(worldId, "1", true, holder));
  };
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(ask("7", std::nullopt), "A A__WorkerThread1_7_1_1 WorkerThread1");
  }
  EXPECT_EQ(Registry().CountReservations(), 0);
  for (int i = 0; i < 500; ++i) ask(std::to_string(i % 9), "lumiko/1");
  EXPECT_EQ(Registry().CountReservations(), 1);
  // A newer question moves it; the copy that it leaves, which nobody reached, is forgotten.
  EXPECT_EQ(ask("7", "lumiko/1"), "A A__WorkerThread1_7_1_1 WorkerThread1");
  for (int user = 2; user <= 199; ++user) ask("7", fmt::format("lumiko/{}", user));
  EXPECT_EQ(Registry().CountReservations(), 199);
  EXPECT_EQ(ask("7", "wevora/1"), "A A__WorkerThread1_7_1_1 WorkerThread1");
  // Full with those who are on their way, the world opens a second copy for the next user only.
  EXPECT_EQ(ask("7", std::nullopt), "A A__WorkerThread2_7_1_1 WorkerThread2");
  EXPECT_EQ(ask("7", "lumiko/1"), "A A__WorkerThread1_7_1_1 WorkerThread1");
  EXPECT_EQ(ask("7", "lumiko/200"), "A A__WorkerThread2_7_1_1 WorkerThread2");
  // Arrived, the users hold nothing more, and may ask again without counting twice.
  Report("A", Copy("A__WorkerThread1_7_1_1", 200));
  EXPECT_EQ(Registry().CountReservations(), 1);
  EXPECT_EQ(ask("7", "lumiko/1"), "A A__WorkerThread2_7_1_1 WorkerThread2");
  EXPECT_EQ(Registry().CountReservations(), 2);
}

TEST_F(RoutingTest, AStateIsFilledToItsLimitAndNoFurther) {
  Register("A", {}, {.isWorkerServer = true, .threadCount = 1, .threadMaxClientCount = 250});
  std::map<std::string, int> placed;
  for (int i = 0; i < 300; ++i) ++placed[Route(std::to_string(i % 3))];
  EXPECT_THAT(placed,
              ElementsAre(Pair("A A__WorkerThread1_0_1_1 WorkerThread1", 84),
                          Pair("A A__WorkerThread1_1_1_1 WorkerThread1", 83),
                          Pair("A A__WorkerThread1_2_1_1 WorkerThread1", 83), Pair("none", 50)));
}

// A copy that opened behind the registry's back merges into the recorded one, if that has room.
TEST_F(RoutingTest, ACopyThatOpenedBesideTheRecordedOneMergesIntoIt) {
  Register("A", {});
  EXPECT_EQ(Route(), "A A__WorkerThread1_7_1_1 WorkerThread1");
  Report("A", Copy("A__WorkerThread1_7_1_1", 1));
  Register("B", {Copy("b", 30)});
  Register("C", {Copy("c", 190)});
  const auto merge = Registry().MergeTarget("B", "b");
  ASSERT_TRUE(merge);
  EXPECT_EQ(merge->server + " " + merge->worldKey, "B b");
  EXPECT_EQ(Describe(merge->into), "A A__WorkerThread1_7_1_1 WorkerThread1");
  EXPECT_FALSE(Registry().MergeTarget("B", "b"));
  // A player who still has the key of the copy that goes is sent to the one that stays.
  EXPECT_EQ(Describe(Registry().SelectWorldServerByWorldKey("b")),
            "A A__WorkerThread1_7_1_1 WorkerThread1");
  // Too many for the one that stays, which has too many to go there: it goes on as a copy of its
  // own.
  EXPECT_FALSE(Registry().MergeTarget("C", "c"));
  // Those who move are counted where they go, and nobody is sent to the copy that they leave.
  std::map<std::string, int> placed;
  for (int i = 0; i < 200; ++i) ++placed[Route()];
  EXPECT_THAT(placed, ElementsAre(Pair("A A__WorkerThread1_7_1_1 WorkerThread1", 168),
                                  Pair("B B__WorkerThread2_7_1_1 WorkerThread2", 22),
                                  Pair("C c WorkerThread1", 10)));
}

// A merge looks only at its own world's reservations, but must not count those of others that have
// run out and not been swept yet.
TEST_F(RoutingTest, AMergeIsHeldBackByTheReservationsOfOtherWorldsOnlyUntilTheyRunOut) {
  Register("A", {}, {.isWorkerServer = true, .threadCount = 1, .threadMaxClientCount = 40});
  EXPECT_EQ(Route(), "A A__WorkerThread1_7_1_1 WorkerThread1");
  Report("A", Copy("A__WorkerThread1_7_1_1", 1));
  for (int i = 0; i < 37; ++i) EXPECT_EQ(Route("8"), "A A__WorkerThread1_8_1_1 WorkerThread1");

  // Nor has B room for the one there.
  Register("B", {Copy("b", 3)}, {.isWorkerServer = true, .maxClientCount = 3, .threadCount = 2});
  EXPECT_FALSE(Registry().MergeTarget("B", "b")) << "1 there, 37 reserved and 3 more";
  Advance(30s);
  Register("C", {Copy("c", 3)});
  const auto merge = Registry().MergeTarget("C", "c");
  ASSERT_TRUE(merge);
  EXPECT_EQ(Describe(merge->into), "A A__WorkerThread1_7_1_1 WorkerThread1");
}

// While a worker is cut off, the copies that open in place of its own keep room for their players,
// who come to them when the worker is back: else they all went to the least loaded state, which
// then had room for the players of a few of them only.
TEST_F(RoutingTest, TheCopiesThatOpenInPlaceOfThoseOfALostLinkKeepRoomForTheirPlayers) {
  std::vector<WorldInfo> worlds;
  for (const std::string world : {"7", "8", "9"}) {
    WorldInfo copy = Copy("A__WorkerThread1_" + world + "_1_1", 41);
    copy.worldId = world;
    worlds.push_back(copy);
  }
  Register("A", worlds);
  WorldInfo busy = Copy("B__WorkerThread1_6_1_1", 40);
  busy.worldId = "6";
  Register("B", {busy}, {.isWorkerServer = true, .threadCount = 2, .threadMaxClientCount = 100});
  Registry().RemoveServer("A");
  std::vector<std::string> placed;
  for (const std::string world : {"7", "8", "9"}) placed.push_back(Route(world));
  EXPECT_THAT(placed, ElementsAre("B B__WorkerThread2_7_1_1 WorkerThread2",
                                  "B B__WorkerThread1_8_1_1 WorkerThread1",
                                  "B B__WorkerThread2_9_1_1 WorkerThread2"));

  // Back, the worker's copies merge into them, which have kept the room.
  Register("A again", worlds);
  for (const WorldInfo& world : worlds) {
    EXPECT_EQ(Registry().MergeTarget("A again", world.worldKey)->server, "A again")
        << world.worldKey;
  }
}

// A copy that opens in place of a lost one bigger than its state's free places keeps only those:
// keeping them all, it left no room in itself for the very players whom it was keeping it for.
TEST_F(RoutingTest, ACopyInPlaceOfALostOneKeepsNoMoreThanItsStateHasLeft) {
  Register("A", {Copy("A__WorkerThread1_7_1_1", 100)});
  Register("B", {}, {.isWorkerServer = true, .threadCount = 1, .threadMaxClientCount = 42});
  Registry().RemoveServer("A");
  const auto ask = [](const std::string& user) {
    return Describe(Registry().SelectWorldServerByWorldIdAndName("7", "1", true, "lumiko/" + user));
  };
  const std::string first = ask("1");
  EXPECT_EQ(first, "B B__WorkerThread1_7_1_1 WorkerThread1");
  for (int user = 2; user <= 42; ++user) EXPECT_EQ(ask(std::to_string(user)), first) << user;
  EXPECT_EQ(ask("43"), "none");
}

// A worker that was killed and comes back without the worlds that it had brings none of their
// players by a merge: once it has reported all that it holds, the room kept for them is free.
TEST_F(RoutingTest, AWorkerThatStartsAnewWithoutItsWorldsFreesTheRoomKeptForTheirPlayers) {
  const ServerReport worker{
      .isWorkerServer = true, .outerPort = 9001, .threadCount = 1, .threadMaxClientCount = 42};
  Register("A", {Copy("A__WorkerThread1_7_1_1", 42)}, worker);
  Register("B", {}, worker);
  Registry().RemoveServer("A");
  EXPECT_EQ(Route(), "B B_9001_WorkerThread1_7_1_1 WorkerThread1");
  // The state keeps 41 more places for the players of the copy that went.
  EXPECT_EQ(Route("8"), "none");
  // Back, taking no new worlds, with nothing of its own.
  ServerReport back = worker;
  back.isWorkerServer = false;
  Register("A", {}, back);
  EXPECT_EQ(Route("8"), "none");
  Registry().MarkReported("A");
  EXPECT_EQ(Route("8"), "B B_9001_WorkerThread1_8_1_1 WorkerThread1");
}

// The copies that opened while a worker was cut off went to one state, which has no room for the
// players of that worker's copy: the few who came to the recorded copy go to the other instead.
TEST_F(RoutingTest, WhereTheRecordedCopyHasNoRoomTheOtherTakesItsPlayers) {
  WorldInfo crowded = Copy("A__WorkerThread1_8_1_1", 38);
  crowded.worldId = "8";
  Register("A", {Copy("A__WorkerThread1_7_1_1", 1), crowded},
           {.isWorkerServer = true, .threadCount = 1, .threadMaxClientCount = 40});
  Register("B", {Copy("b", 30)});
  const auto merge = Registry().MergeTarget("B", "b");
  ASSERT_TRUE(merge);
  EXPECT_EQ(merge->server + " " + merge->worldKey, "A A__WorkerThread1_7_1_1");
  EXPECT_EQ(Describe(merge->into), "B b WorkerThread1");
  EXPECT_FALSE(Registry().MergeTarget("B", "b"));
  EXPECT_FALSE(Registry().MergeTarget("A", "A__WorkerThread1_7_1_1"));
  EXPECT_EQ(Describe(Registry().SelectWorldServerByWorldKey("A__WorkerThread1_7_1_1")),
            "B b WorkerThread1");
  EXPECT_EQ(Route(), "B b WorkerThread1");
}

// A lesson's copy opens where its whole room fits, on whichever server that is, and keeps it there;
// where no state has the room, where a place is left rather than nowhere.
TEST_F(RoutingTest, ALessonOpensWhereItsWholeRoomFitsElseWhereAPlaceIsLeft) {
  const ServerReport small{.isWorkerServer = true, .threadCount = 2, .threadMaxClientCount = 10};
  Register("A", {Copy("a1", 2, "WorkerThread1"), Copy("a2", 8, "WorkerThread2")}, small);
  Register("B", {Copy("b1", 4, "WorkerThread1"), Copy("b2", 3, "WorkerThread2")}, small);
  const auto open = [](std::int64_t places, const ServerRegistry::Holder& holder) {
    const auto chosen = Registry().SelectWorldServerByWorldIdAndName(
        "60000", "100000", true, holder,
        play_token::Lesson{.world = "60000", .code = "100000", .places = places});
    return chosen ? fmt::format("{} {}", *chosen->ip, *chosen->threadName) : "none";
  };
  struct Case {
    std::int64_t places;
    std::string route;
  };
  for (const Case& test : std::vector<Case>{{0, "B WorkerThread2"},
                                            {7, "B WorkerThread2"},
                                            {8, "A WorkerThread1"},
                                            {9, "B WorkerThread2"}}) {
    EXPECT_EQ(open(test.places, std::nullopt), test.route) << test.places;
  }
  EXPECT_EQ(open(7, "lumiko/1"), "B WorkerThread2");
  // The room is kept while its pupils are still to come: B holds 7 and keeps 7.
  EXPECT_EQ(Route("9"), "A A__WorkerThread1_9_1_1 WorkerThread1");
}

// A pupil takes a place that his lesson's copy keeps, which its state has counted already: that
// the state is counted full by others (here by a player who came back by his copy's key, which is
// never refused) keeps him from his teacher no more than it changes the count.
TEST_F(RoutingTest, APupilTakesThePlaceThatHisLessonKeepsHoweverFullItsStateIsCounted) {
  WorldInfo home = Copy("A__WorkerThread1_8_1_1", 4);
  home.worldId = "8";
  Register("A", {home}, {.isWorkerServer = true, .threadCount = 1, .threadMaxClientCount = 10});
  const auto ask = [](const std::string& user) {
    return Describe(Registry().SelectWorldServerByWorldIdAndName(
        "60000", "100000", true, "lumiko/" + user,
        play_token::Lesson{.world = "60000", .code = "100000", .places = 6}));
  };
  const std::string teacher = ask("1");
  EXPECT_EQ(teacher, "A A__WorkerThread1_60000_100000_1 WorkerThread1");
  EXPECT_EQ(Describe(Registry().SelectWorldServerByWorldKey(home.worldKey, "lumiko/50")),
            "A A__WorkerThread1_8_1_1 WorkerThread1");
  for (int pupil = 2; pupil <= 6; ++pupil) EXPECT_EQ(ask(std::to_string(pupil)), teacher) << pupil;
  // Whom the education service lets in beyond the places, in a room without a limit, still joins
  // his teacher while the copy has room, and no second copy opens.
  EXPECT_EQ(ask("7"), teacher);
  // Another world's player is held to the state's count.
  EXPECT_EQ(Route("9"), "none");
}

// Past its state's count, a lesson's people still join their copy only while its server has room:
// the server's count is what the worker takes in all, and a room without a limit would fill it
// beyond that.
TEST_F(RoutingTest, ALessonsPeopleJoinPastTheirStatesCountButNotPastTheirServers) {
  WorldInfo home = Copy("A__WorkerThread1_8_1_1", 2);
  home.worldId = "8";
  Register(
      "A", {home},
      {.isWorkerServer = true, .maxClientCount = 6, .threadCount = 1, .threadMaxClientCount = 3});
  const auto ask = [](const std::string& user) {
    return Describe(Registry().SelectWorldServerByWorldIdAndName(
        "60000", "100000", true, "lumiko/" + user,
        play_token::Lesson{.world = "60000", .code = "100000"}));
  };
  const std::string teacher = ask("1");
  EXPECT_EQ(teacher, "A A__WorkerThread1_60000_100000_1 WorkerThread1");
  for (int pupil = 2; pupil <= 4; ++pupil) EXPECT_EQ(ask(std::to_string(pupil)), teacher) << pupil;
  EXPECT_EQ(ask("5"), "none");
  // A second server takes the next in a copy of their own, as any full world's players.
  Register("B", {}, {.isWorkerServer = true, .threadCount = 1});
  EXPECT_EQ(ask("5"), "B B__WorkerThread1_60000_100000_1 WorkerThread1");
}

// A lesson's places are kept from the answer that opens its copy, for as long as a reservation
// counts, and then while its world runs. One who held its token and asked again every 25 s, never
// logging in, kept them for as long as he went on, and a few such rooms filled every state.
TEST_F(RoutingTest, ALessonsPlacesAreKeptWhileItRunsNotWhileOneOfItsPeopleAsksAgainAndAgain) {
  Register("A", {}, {.isWorkerServer = true, .threadCount = 1, .threadMaxClientCount = 10});
  const auto ask = [] {
    return Describe(Registry().SelectWorldServerByWorldIdAndName(
        "60000", "100000", true, "lumiko/1",
        play_token::Lesson{.world = "60000", .code = "100000", .places = 10}));
  };
  const std::string lesson = ask();
  ASSERT_EQ(lesson, "A A__WorkerThread1_60000_100000_1 WorkerThread1");
  EXPECT_EQ(Route("9"), "none") << "the room's places are kept until its teacher has arrived";
  for (int again = 0; again < 3; ++again) {
    Advance(25s);
    EXPECT_EQ(ask(), lesson);
  }
  EXPECT_EQ(Route("9"), "A A__WorkerThread1_9_1_1 WorkerThread1");
  // Once he is in, the copy runs and keeps the rest of its room.
  WorldInfo running = Copy("A__WorkerThread1_60000_100000_1", 1);
  running.worldId = "60000";
  running.worldName = "100000";
  running.isLesson = true;
  Report("A", running);
  EXPECT_EQ(Route("8"), "none");
}

// A copy keeps no more places than its world holds, as its worker reports that: a world that took
// fewer than the room (its worker's configuration, or the kind of world its first login asked for)
// kept the rest in its state for as long as it ran, though nobody could ever take them.
TEST_F(RoutingTest, ALessonKeepsNoMorePlacesThanItsWorldHolds) {
  Register("A", {}, {.isWorkerServer = true, .threadCount = 1, .threadMaxClientCount = 20});
  const auto chosen = Registry().SelectWorldServerByWorldIdAndName(
      "60000", "100000", true, "lumiko/1",
      play_token::Lesson{.world = "60000", .code = "100000", .places = 10});
  ASSERT_EQ(Describe(chosen), "A A__WorkerThread1_60000_100000_1 WorkerThread1");
  WorldInfo small = Copy(*chosen->worldKey, 1);
  small.maxClientCount = 4;
  small.worldId = "60000";
  small.worldName = "100000";
  small.isLesson = true;
  Report("A", small);
  int placed = 0;
  while (Route("9") != "none" && placed < 20) ++placed;
  EXPECT_EQ(placed, 16);
}

// A lesson split by a cut link, whose people had filled both its states past their counts, was
// never one copy again: neither copy had room for the other's players by its state's count.
TEST_F(RoutingTest, ALessonSplitByACutLinkMergesThoughItsPeopleFilledTheStatesPastTheirCounts) {
  const ServerReport small{.isWorkerServer = true, .threadCount = 1, .threadMaxClientCount = 10};
  const auto world = [](const std::string& key, const std::string& id, int clients) {
    WorldInfo info = Copy(key, clients);
    info.worldId = id;
    if (id == "60000") {
      info.worldName = "100000";
      info.isLesson = true;
    }
    return info;
  };
  const std::vector<WorldInfo> onA{world("A__WorkerThread1_8_1_1", "8", 6),
                                   world("A__WorkerThread1_60000_100000_1", "60000", 9)};
  Register("A", onA, small);
  Registry().RemoveServer("A");
  Register("B", {world("B__WorkerThread1_5_1_1", "5", 9)}, small);
  const auto chosen = Registry().SelectWorldServerByWorldIdAndName(
      "60000", "100000", true, "lumiko/20", play_token::Lesson{.world = "60000", .code = "100000"});
  ASSERT_EQ(Describe(chosen), "B B__WorkerThread1_60000_100000_1 WorkerThread1");
  Report("B", world(*chosen->worldKey, "60000", 2));

  Register("A", onA, small);
  const auto merge = Registry().MergeTarget("A", onA[1].worldKey);
  ASSERT_TRUE(merge);
  EXPECT_EQ(merge->server + " " + merge->worldKey, "A " + onA[1].worldKey);
  EXPECT_EQ(Describe(merge->into), "B B__WorkerThread1_60000_100000_1 WorkerThread1");
}

// A restarted control server waits for the servers that it knew, until they are back or its time
// is up; a list that it cannot read makes it wait for none.
TEST_F(RoutingTest, ARestartWaitsForTheServersThatWereLinkedBefore) {
  const test::TempFolder folder;
  const std::string file = (folder.Path() / "servers.json").string();
  const ServerReport worker{.isWorkerServer = true, .outerIp = "10.0.0.1", .outerPort = 9001};
  ServerRegistry(file).StoreServerInfo("A", worker);

  ServerRegistry restarted(file);
  EXPECT_FALSE(restarted.IsRebuilt());
  EXPECT_FALSE(restarted.SelectWorldServerByWorldIdAndName("7", "1", false));
  // Back once it has reported all it holds, not at its first report.
  restarted.StoreServerInfo("A again", worker);
  EXPECT_FALSE(restarted.IsRebuilt());
  restarted.MarkReported("A again");
  EXPECT_TRUE(restarted.IsRebuilt());

  ServerRegistry forsaken(file);
  Advance(ServerRegistry::kRebuildDuration - 1s);
  EXPECT_FALSE(forsaken.IsRebuilt());
  Advance(1s);
  EXPECT_TRUE(forsaken.IsRebuilt());

  for (const std::string_view damaged : {R"(["10.0.0.1:90)", "{}", "[7]"}) {
    test::WriteFile(file, damaged);
    EXPECT_TRUE(ServerRegistry(file).IsRebuilt()) << damaged;
  }
}

// Without its list a restarted control server waited for none: the world of a worker that had not
// linked back yet got a second copy. A server that says it was linked before, soon after the start,
// has it wait as long as for those it knew; later, or where some are known to wait, it changes
// nothing.
TEST_F(RoutingTest, AServerLinkedBeforeHasARestartWithoutItsListWaitForThoseUnnamed) {
  const test::TempFolder folder;
  const std::string file = (folder.Path() / "servers.json").string();
  const ServerReport worker{.isWorkerServer = true, .outerIp = "10.0.0.1", .outerPort = 9001};
  const ServerReport other{.isWorkerServer = true, .outerIp = "10.0.0.2", .outerPort = 9001};

  // Each with a list of its own, which none has kept yet.
  ServerRegistry lost((folder.Path() / "lost.json").string());
  lost.StoreServerInfo("new", worker);
  lost.MarkReported("new");
  EXPECT_TRUE(lost.IsRebuilt()) << "a server that is new to the cluster";
  Advance(ServerRegistry::kRebuildDuration - 1s);
  lost.StoreServerInfo("B", other);
  lost.MarkReported("B", /*linkedBefore=*/true);
  EXPECT_FALSE(lost.IsRebuilt());
  EXPECT_FALSE(lost.SelectWorldServerByWorldIdAndName("7", "1", false));
  Advance(ServerRegistry::kRebuildDuration - 1s);
  EXPECT_FALSE(lost.IsRebuilt());
  Advance(1s);
  EXPECT_TRUE(lost.IsRebuilt());
  // Once only.
  lost.MarkReported("B", /*linkedBefore=*/true);
  EXPECT_TRUE(lost.IsRebuilt());

  ServerRegistry late((folder.Path() / "late.json").string());
  Advance(ServerRegistry::kRebuildDuration);
  late.StoreServerInfo("B", other);
  late.MarkReported("B", /*linkedBefore=*/true);
  EXPECT_TRUE(late.IsRebuilt()) << "a link cut long after the start";

  ServerRegistry(file).StoreServerInfo("A", worker);
  ServerRegistry kept(file);
  kept.StoreServerInfo("A again", worker);
  kept.MarkReported("A again", /*linkedBefore=*/true);
  EXPECT_TRUE(kept.IsRebuilt()) << "every server that it knew is back";
}

// A record written anew from the servers that had linked back forgot one still awaited: a second
// restart before it was back waited for none of it. One kept while a start that had lost its own
// waited for unnamed servers is marked short, and has the next start wait for those too.
TEST_F(RoutingTest, ARecordKeptBeforeTheOthersAreBackHasTheNextStartWaitForThem) {
  const test::TempFolder folder;
  const std::string file = (folder.Path() / "servers.json").string();
  const ServerReport a{.isWorkerServer = true, .outerIp = "10.0.0.1", .outerPort = 9001};
  const ServerReport b{.isWorkerServer = true, .outerIp = "10.0.0.2", .outerPort = 9001};
  const auto comeBack = [&](ServerRegistry& registry) {
    registry.StoreServerInfo("B", b);
    registry.MarkReported("B", /*linkedBefore=*/true);
  };
  {
    ServerRegistry first(file);
    first.StoreServerInfo("A", a);
    first.StoreServerInfo("B", b);
  }
  {
    ServerRegistry second(file);
    comeBack(second);
    EXPECT_FALSE(second.IsRebuilt());
  }
  ServerRegistry third(file);
  comeBack(third);
  EXPECT_FALSE(third.IsRebuilt()) << "A is still awaited";
  // Given up at the end of the wait, it leaves the record.
  Advance(ServerRegistry::kRebuildDuration);
  EXPECT_TRUE(third.IsRebuilt());
  EXPECT_EQ(test::ReadFile(file), R"(["10.0.0.2:9001"])");

  const std::string lost = (folder.Path() / "lost.json").string();
  ServerRegistry anew(lost);
  comeBack(anew);
  EXPECT_FALSE(anew.IsRebuilt());
  {
    ServerRegistry again(lost);
    comeBack(again);
    EXPECT_FALSE(again.IsRebuilt()) << "those that the short record does not name";
    Advance(ServerRegistry::kRebuildDuration);
    EXPECT_TRUE(again.IsRebuilt());
  }
  EXPECT_EQ(test::ReadFile(lost), R"(["10.0.0.2:9001"])") << "whole once the wait is over";
}

// A server that never came back stayed in the record as long as nobody asked the way: the record
// read at the start, or written again at a link or a loss after the wait was over, kept it, and
// every later start waited for it again.
TEST_F(RoutingTest, AServerGivenUpLeavesTheRecordThoughNobodyAskedTheWay) {
  const test::TempFolder folder;
  const std::string file = (folder.Path() / "servers.json").string();
  const ServerReport a{.isWorkerServer = true, .outerIp = "10.0.0.1", .outerPort = 9001};
  const ServerReport b{.isWorkerServer = true, .outerIp = "10.0.0.2", .outerPort = 9001};
  const ServerReport c{.isWorkerServer = true, .outerIp = "10.0.0.3", .outerPort = 9001};
  {
    ServerRegistry first(file);
    first.StoreServerInfo("A", a);
    first.StoreServerInfo("B", b);
  }
  {
    ServerRegistry second(file);
    second.StoreServerInfo("B", b);
    second.MarkReported("B", /*linkedBefore=*/true);
    Advance(ServerRegistry::kRebuildDuration);
    EXPECT_EQ(test::ReadFile(file), R"(["10.0.0.2:9001"])");
    second.StoreServerInfo("C", c);
    second.RemoveServer("B");
  }
  EXPECT_EQ(test::ReadFile(file), R"(["10.0.0.3:9001"])");
  ServerRegistry third(file);
  third.StoreServerInfo("C", c);
  third.MarkReported("C", /*linkedBefore=*/true);
  EXPECT_TRUE(third.IsRebuilt()) << "A was given up before";
}

// The old link of a server may not have been seen to close when the server is back.
TEST_F(RoutingTest, AServerBackUnderANewLinkReplacesItsOldRecordAndKeepsItsCopies) {
  const ServerReport a{.isWorkerServer = true, .outerIp = "A", .outerPort = 9001, .threadCount = 2};
  Register("A", {}, a);
  Register("B", {}, {.isWorkerServer = true, .threadCount = 2});
  EXPECT_EQ(Route(), "A A_9001_WorkerThread1_7_1_1 WorkerThread1");
  Registry().StoreServerInfo("A again", a);
  EXPECT_THAT(Registry().GetServers(), ElementsAre(testing::Key("A again"), testing::Key("B")));
  Report("A again", Copy("A_9001_WorkerThread1_7_1_1", 1));
  EXPECT_FALSE(Registry().MergeTarget("A again", "A_9001_WorkerThread1_7_1_1"));
  EXPECT_EQ(Route(), "A A_9001_WorkerThread1_7_1_1 WorkerThread1");
}

TEST_F(RoutingTest, ASilentServerIsSkippedButStillCounted) {
  Register("A", {Copy("a", 2), Copy("lonely", 1)});
  Advance(299s);
  EXPECT_EQ(Registry().GetAvailableServers().size(), 1u);
  Advance(1s);
  EXPECT_TRUE(Registry().GetAvailableServers().empty());
  EXPECT_EQ(Route(), "none");
  EXPECT_EQ(Describe(Registry().SelectWorldServerByWorldKey("a")), "none");
  EXPECT_THAT(log_.Text(), HasSubstr("服务不可用: ip = A"));

  Register("B", {Copy("a", 5)});
  const Statistics statistics = Registry().GetStatisticsInfo();
  EXPECT_EQ(statistics.totalClientCount, 8);
  EXPECT_THAT(statistics.worldClientCounts, ElementsAre(Pair("a", 7), Pair("lonely", 1)));
  EXPECT_THAT(statistics.serverClientCounts, ElementsAre(Pair("A", 3), Pair("B", 5)));
  EXPECT_THAT(Registry().GetWorldsPeoNum(), ElementsAre(Pair("a", 5)));
}

TEST_F(RoutingTest, AReportChangesOnlyWhatItCarries) {
  const ServerRecord& server = Register("A", {Copy("a", 2, "Odd")});
  EXPECT_THAT(log_.Text(), HasSubstr("线程不存在: Odd"));
  Registry().StoreServerInfo("A", {});
  ASSERT_TRUE(Registry().StoreWorldInfo("A", Record{{"worldKey", "a"}, {"clientCount", 3}}));
  EXPECT_EQ(server.outerIp, "A");
  EXPECT_EQ(server.maxClientCount, 8000);
  EXPECT_EQ(server.worlds.at("a").maxClientCount, 200);
  EXPECT_EQ(server.threads.at("Odd").clientCount, 3);

  EXPECT_FALSE(Registry().StoreWorldInfo("stranger", ToValue(Copy("b", 1))));
  for (const Value& report :
       List{{}, Record{{"clientCount", 1}}, Record{{"worldKey", "b"}, {"clientCount", "1"}}}) {
    EXPECT_FALSE(Registry().StoreWorldInfo("A", report));
  }
}

TEST_F(RoutingTest, InDelayedModeAnEmptyWorldStaysUntilTheSweepAfterItsDelay) {
  Use<Config>().SetSection("Brindlemoor",
                           Record{{"IsDelayDelWorld", true}, {"DelayDelWorldTime", 120}});
  Registry().EnsureSweep();
  const ServerRecord& server =
      Register("A", {Copy("left", 4), Copy("left", 0), Copy("back", 1), Copy("back", 0)});
  Advance(100s);
  Report("A", Copy("left", 0));
  Report("A", Copy("back", 1));
  Advance(79s);
  EXPECT_EQ(server.worlds.at("left").clientCount, 4);
  Advance(1s);
  EXPECT_THAT(server.worlds, ElementsAre(testing::Key("back")));
}

// A copy that has merged reports nobody at once, since its players who stay linked have their
// places in the copy that stays; the delay kept them counted there for minutes all the same.
TEST_F(RoutingTest, InDelayedModeACopyThatHasMergedCountsNobodyFromItsEmptyReport) {
  Use<Config>().SetSection("Brindlemoor",
                           Record{{"IsDelayDelWorld", true}, {"DelayDelWorldTime", 120}});
  Registry().EnsureSweep();
  Register("A", {});
  ASSERT_EQ(Route(), "A A__WorkerThread1_7_1_1 WorkerThread1");
  Report("A", Copy("A__WorkerThread1_7_1_1", 1));
  const ServerRecord& b = Register("B", {Copy("b", 30)});
  ASSERT_TRUE(Registry().MergeTarget("B", "b"));
  Report("B", Copy("b", 0));
  EXPECT_EQ(b.totalClientCount, 0);
  // One who still has its key is sent by the world's id and name, to the copy that stays.
  EXPECT_FALSE(Registry().SelectWorldServerByWorldKey("b"));
  EXPECT_EQ(Route(), "A A__WorkerThread1_7_1_1 WorkerThread1");
}

class ControlServerTest : public test::ServerTest {
 protected:
  /// Runs `work` in a worker state and gives its result.
  Value InState(std::string_view name, const std::function<Value()>& work) {
    Value result;
    GetRuntime().FindState(name)->Post([&] { result = work(); });
    Settle();
    return result;
  }

  bool AwaitWorld(const std::string& key) {
    return RunUntil(
        [&] { return !Use<WorkerServer>().GetServerList().At(0)["worlds"][key].IsNil(); });
  }
};

TEST_F(ControlServerTest, AWorkersReportReachesTheControlServerAndItsAnswerEveryWorker) {
  StartServer(R"(threadCount="2" serverId="9")");
  InState("WorkerThread2", [] {
    Use<WorkerServer>().SendWorldInfo(Copy("k", 3, "WorkerThread2"));
    Use<WorkerServer>().UpdatePlayerPool({.worldKey = "k", .players = List{"ann"}});
    Use<WorkerServer>().UpdateStatisticsInfo();
    return Value();
  });
  ASSERT_TRUE(
      RunUntil([] { return Use<WorkerServer>().GetStatisticsInfo()["totalClientCount"] == 3; }));
  EXPECT_EQ(Use<WorkerServer>().GetPlayerPool()["k"], Value(List{"ann"}));
  EXPECT_THAT(log_.Text(), HasSubstr("所有统计 客户端数:3 世界数:1 服务器数:1"));
  const Value seen = InState("WorkerThread1", [] {
    const WorkerServer& worker = Use<WorkerServer>();
    return List{worker.GetServerInfo()["serverId"],
                worker.GetServerList().At(0)["totalClientCount"],
                worker.GetStatisticsInfo()["totalWorldCount"]};
  });
  EXPECT_EQ(seen, Value(List{9, 3, 1}));

  TestPeer client(port_, "403");
  client.SendGeneral("ServerWorldList");
  client.Send(
      Record{{"id", 106}, {"worldId", "7"}, {"worldName", ""}, {"worldKey", "gone"}, {"mine", 1}});
  EXPECT_EQ(client.AwaitPacket(106), Value(Record{{"id", 106},
                                                  {"worldId", "7"},
                                                  {"worldName", ""},
                                                  {"worldKey", "k"},
                                                  {"mine", 1},
                                                  {"ip", "127.0.0.1"},
                                                  {"port", port_},
                                                  {"threadName", "WorkerThread2"}}));
  EXPECT_TRUE(client.inbox.empty());
}

TEST_F(ControlServerTest, TheServerStaysAliveByItsReportsAndComesBackWithItsWorlds) {
  StartServer();
  WorkerServer& worker = Use<WorkerServer>();
  const std::int64_t registered = *worker.GetServerInfo()["lastTick"].AsInteger();
  Advance(2min);
  ASSERT_TRUE(RunUntil([&] { return worker.GetServerInfo()["lastTick"] == registered + 120; }));
  worker.SendWorldInfo(Copy("before", 1));
  ASSERT_TRUE(AwaitWorld("before"));

  ConnectionBase::GetConnectionByNid("~1")->CloseConnection();
  EXPECT_TRUE(Use<ServerRegistry>().GetServers().empty());
  ASSERT_TRUE(RunUntil([&] { return text::Contains(log_.Text(), "断开与控制服务器的连接"); }));
  Advance(9s);
  worker.SendWorldInfo(Copy("meanwhile", 1));
  Advance(1s);
  CompleteControlLink();
  ASSERT_TRUE(AwaitWorld("meanwhile"));
  EXPECT_EQ(worker.GetServerList().At(0)["totalWorldCount"], Value(2));
}

TEST_F(ControlServerTest, AnUnreachableControlServerIsTriedAgainOnceEveryRound) {
  Configure(test::ServerConfig(port_, port_));
  Use<WorkerServer>();
  Advance(3 * (4910ms + 10s));
  EXPECT_EQ(
      text::Split(text::ReplaceAll(log_.Text(), "ConnectControlServer:", "\1"), "\1").size() - 1,
      4u);
  EXPECT_THAT(log_.Text(), HasSubstr("无法连接控制服务, 10秒后重连..."));
}

TEST_F(ControlServerTest, AStrangerMayAskTheWayButNotRegister) {
  StartServer(R"(isWorkerServer="false")");
  // No link stands behind this peer, so it has no trusted address.
  const Value report =
      Record{{"id", 110}, {"action", "ServerInfo"}, {"data", Record{{"isWorkerServer", true}}}};
  for (int i = 0; i < 2; ++i) GetRuntime().Deliver("main", files::kControlServer, {report, "~far"});
  Settle();
  EXPECT_THAT(log_.Text(), HasSubstr("reports from ~far are ignored"));

  TestPeer client(port_, files::kControlServer);
  client.Send(Record{{"id", 106}, {"worldId", List{}}});
  EXPECT_TRUE(client.AwaitPacket(106)["ip"].IsNil());
  EXPECT_THAT(log_.Text(), HasSubstr("无可用服务"));
}

}  // namespace
}  // namespace tovimar::ruz

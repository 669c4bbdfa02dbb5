#include <algorithm>
#include <chrono>
#include <csignal>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/endian/conversion.hpp>
#include <sys/stat.h>

#include "Mod/DivivurOravEroruvAra/Core/Server/ClusterSecret.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/NetServerHandler.h"
#include "engine/data/PlayToken.h"
#include "engine/net/HttpServer.h"
#include "engine/net/Wire.h"
#include "tests/journeys/server/Link.h"
#include "tests/journeys/server/ServerProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/net/RawSocket.h"
#include "tests/support/server/ServerTest.h"
#include "tests/support/server/TestPlayer.h"

namespace tovimar::test {
namespace {

using namespace packet;
using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr std::string_view kLesson = "52011", kCode = "123456";

/// How many answers to a login the player has had.
std::int64_t LoginAnswers(const TestPlayer& player) {
  return std::ranges::count_if(player.inbox, [](const Value& msg) { return msg["id"] == kLogin; });
}

/// A control server played by hand at the address that a worker is given, by someone who does not
/// know the cluster's secret: it reads what the worker sends and says what it likes.
class FakeControl {
 public:
  std::string Port() const { return std::to_string(listener_.Port()); }

  /// Whether the worker has linked.
  bool TryAccept() { return socket_ || (socket_ = listener_.TryAccept()) != nullptr; }

  /// What the worker has sent so far, each message as it came.
  const std::vector<Value>& Received() {
    std::string_view rest = socket_->Received();
    rest.remove_prefix(read_);
    while (rest.size() >= 4) {
      const std::size_t size =
          4 + boost::endian::load_big_u32(reinterpret_cast<const unsigned char*>(rest.data()));
      if (rest.size() < size) break;
      if (const auto envelope = net::Envelope::Open(rest.substr(4, size - 4))) {
        received_.push_back(net::DecodeBody(envelope->body, {}).ValueOr({}));
      }
      rest.remove_prefix(size);
      read_ += size;
    }
    return received_;
  }
  /// The data of the first general message of that action that the worker has sent, or nil.
  Value Sent(std::string_view action) {
    for (const Value& msg : Received()) {
      if (msg["action"] == action) return msg["data"];
    }
    return {};
  }
  bool IsClosed() { return socket_->IsClosedByPeer(); }

  void SendGeneral(std::string_view action, Value data) {
    std::string frame(4, '\0');
    net::Envelope::Append(frame, "gl", "401",
                          {Record{{"id", kGeneral}, {"action", action}, {"data", std::move(data)}},
                           net::Compression()});
    boost::endian::store_big_u32(reinterpret_cast<unsigned char*>(frame.data()),
                                 static_cast<std::uint32_t>(frame.size() - 4));
    socket_->Send(frame);
  }

 private:
  RawListener listener_;
  std::unique_ptr<RawSocket> socket_;
  std::size_t read_ = 0;
  std::vector<Value> received_;
};

/// Outsiders who know a lesson's code and fill a copy of its world before it begins: how many, the
/// kind of world that they ask for (AutoRoom holds 12), and how many the worlds hold otherwise.
struct Outsiders {
  int count = 12;
  std::string worldType = "AutoRoom";
  int places = 30;
};

/// A control server and a worker of two states, both with the education service's key, on
/// loopback addresses, as separate programs: what an outsider meets.
class TrustTest : public RuntimeTest {
 protected:
  TrustTest()
      : lumiko_(*play_token::Signer::OpenOrCreate(keys_.Path(), "lumiko")),
        annsToken_(Token("42", "Ann")) {
    WriteFile(keys_.Path() / "lumiko.pub", lumiko_.PublicKeyPem());
  }

  std::string Key() const { return (keys_.Path() / "lumiko.pub").string(); }

  std::string Control() const {
    return fmt::format(R"(<RorudodIradUvudod>
  <Server listenIp="127.0.0.1" isWorkerServer="false" threadCount="0" clusterSecret="{2}">
    <ControlServer innerIp="127.0.0.1" innerPort="{0}" outerIp="127.0.0.1" outerPort="{0}"/>
    <WorkerServer innerIp="127.0.0.1" innerPort="{0}" outerIp="127.0.0.1" outerPort="{0}"/>
  </Server>
  <PublicFile filename="Mod/DivivurOravEroruvAra/Brindlemoor/Server/OtherClientHandler"/>
  <PlayToken lumikoKey="{1}"/>
</RorudodIradUvudod>)",
                       control_.Text(), Key(), kClusterSecret);
  }

  std::string Worker(const ReservedPort& port, const std::string& control = {},
                     bool withKey = true) const {
    std::string config = fmt::format(R"(<RorudodIradUvudod>
  <Server listenIp="127.0.0.1" isControlServer="false" threadCount="2"
          threadMaxClientCount="100" clusterSecret="{3}">
    <ControlServer innerIp="127.0.0.1" innerPort="{0}"/>
    <WorkerServer innerIp="127.0.0.1" innerPort="{1}" outerIp="127.0.0.1" outerPort="{1}"/>
  </Server>
  <PlayToken lumikoKey="{2}"/>
</RorudodIradUvudod>)",
                                     control.empty() ? control_.Text() : control, port.Text(),
                                     Key(), kClusterSecret);
    if (!withKey) config = text::ReplaceAll(config, fmt::format(R"(lumikoKey="{}")", Key()), "");
    return config;
  }

  /// Waits until the control server has the worker's report of the copy under `key`, with that
  /// many players.
  bool AwaitTheReport(const std::string& key, std::int64_t players) {
    TestPeer admin(control_.Text(), "501");
    return RunUntil([&] {
      admin.Send(Record{{"action", "Servers"}});
      const Value servers = admin.AwaitAction("Servers");
      return std::ranges::any_of(servers.Fields(), [&](const auto& server) {
        return server.second["worlds"][key]["clientCount"] == players;
      });
    });
  }

  bool AwaitServers(std::size_t count) {
    TestPeer admin(control_.Text(), "501");
    return RunUntil([&] {
      admin.Send(Record{{"action", "AvailableServers"}});
      return admin.AwaitAction("AvailableServers").Items().size() == count;
    });
  }

  /// The answer to the login that the player has sent. A control server new to the cluster holds
  /// its claim for the 20 s in which the servers that were linked before may come back.
  Value AwaitLoginAnswer(TestPlayer& player) {
    if (!RunUntil([&] { return LoginAnswers(player) > 0; }, 60s)) {
      ADD_FAILURE() << "the login is not answered";
      return {};
    }
    return player.AwaitPacket(kLogin);
  }

  std::string Token(std::string_view userId, std::string_view name, bool employee = false) const {
    return lumiko_.Sign(userId, name, employee, std::chrono::system_clock::now());
  }

  static Record Question(std::string_view worldId, std::string_view worldName,
                         const std::string& token = {}) {
    Record question{{"id", kWorldServer}, {"worldId", worldId}, {"worldName", worldName}};
    if (!token.empty()) question.Set("password", token);
    return question;
  }

  Value AskTheWay(std::string_view worldId, std::string_view worldName, const std::string& token) {
    TestPeer client(control_.Text(), "403");
    client.Send(Question(worldId, worldName, token));
    return client.AwaitPacket(kWorldServer);
  }

  /// Asks `count` questions over links of 30 each, as fast as they go, and waits for the answers.
  void Flood(int count, const std::function<Record(int)>& question) {
    std::deque<TestPeer> links;
    for (int asked = 0; asked < count; asked += 30) {
      TestPeer& link = links.emplace_back(control_.Text(), "403");
      for (int i = asked; i < std::min(count, asked + 30); ++i) link.Send(question(i));
    }
    int answered = 0;
    for (TestPeer& link : links) {
      const std::size_t expected = std::min<std::size_t>(30, count - answered);
      ASSERT_TRUE(RunUntil([&] { return link.inbox.size() >= expected; }));
      for (const Value& answer : link.inbox) {
        EXPECT_TRUE(answer["password"].IsNil()) << "an answer gives the token back";
      }
      answered += static_cast<int>(expected);
    }
  }

  /// The control server and one worker, linked and listed.
  void StartControlAndWorker() {
    controlServer_.emplace(Control());
    ASSERT_TRUE(controlServer_->WaitUntilLinked()) << controlServer_->Errors();
    workerServer_.emplace(Worker(workerPort_));
    ASSERT_TRUE(workerServer_->WaitUntilLinked()) << workerServer_->Errors();
    ASSERT_TRUE(AwaitServers(2));
  }

  /// A token with the claim of the lesson `kLesson` under `code`, as the service signs it for whom
  /// it let into that room.
  std::string LessonClaim(std::string_view userId, std::string_view code = kCode,
                          bool employee = false, std::int64_t places = 0) const {
    return lumiko_.Sign(
        userId, "u" + std::string(userId), employee, std::chrono::system_clock::now(),
        play_token::Lesson{
            .world = std::string(kLesson), .code = std::string(code), .places = places});
  }

  /// Logs in where `way` says, with the token that asked it.
  TestPlayer& JoinAt(const Value& way, const std::string& name, std::string_view worldId,
                     std::string_view worldName, const std::string& token) {
    TestPlayer& player = players_.emplace_back(way["port"].TextOr(), way["threadName"].TextOr());
    player.Join(name, {{"worldId", worldId},
                       {"worldName", worldName},
                       {"worldKey", way["worldKey"]},
                       {"password", token}});
    return player;
  }

  /// The teacher, user 1, opens the lesson of a room of that many places (0 for no limit): he asks
  /// the way with its claim, and logs in where it says. His copy's key.
  std::string TeacherOpensTheLesson(std::int64_t places) {
    const std::string claim = LessonClaim("1", kCode, /*employee=*/true, places);
    return JoinAt(AskTheWay(kLesson, kCode, claim), "t1", kLesson, kCode, claim).WorldKey();
  }

  /// The pupil of that number, in a room of that many places, asks the way with his lesson's claim
  /// and lands in the teacher's copy, where he sees the teacher.
  void PupilJoinsTheTeacher(int pupil, std::int64_t places, const std::string& teacher) {
    const std::string id = std::to_string(100 + pupil);
    const std::string token = LessonClaim(id, kCode, false, places);
    const Value way = AskTheWay(kLesson, kCode, token);
    ASSERT_FALSE(way["ip"].IsNil()) << "pupil " << pupil << " is told that there is no room";
    TestPlayer& joined = JoinAt(way, "p" + id, kLesson, kCode, token);
    EXPECT_EQ(joined.WorldKey(), teacher) << "pupil " << pupil << controlServer_->Errors();
    EXPECT_THAT(joined.TakePlayerList(), Contains("u1"));
  }

  /// Fourteen pupils of a lesson of 30 ask the way before their teacher, who was told `teachers`,
  /// has logged in; each is sent to `lesson`, and finds him there once he has.
  void PupilsAskBeforeTheirTeacherLogsIn(const Value& teachers, const std::string& claim,
                                         const std::string& lesson) {
    std::vector<std::pair<Value, std::string>> ways;
    for (int pupil = 0; pupil < 14; ++pupil) {
      const std::string token = LessonClaim(std::to_string(100 + pupil), kCode, false, 30);
      ways.emplace_back(AskTheWay(kLesson, kCode, token), token);
      EXPECT_EQ(ways.back().first["worldKey"].TextOr(), lesson)
          << "pupil " << pupil << controlServer_->Errors();
    }
    ASSERT_EQ(JoinAt(teachers, "t1", kLesson, kCode, claim).WorldKey(), lesson)
        << workerServer_->Errors();
    for (std::size_t pupil = 0; pupil < ways.size(); ++pupil) {
      const auto& [way, token] = ways[pupil];
      TestPlayer& joined = JoinAt(way, fmt::format("p{}", 100 + pupil), kLesson, kCode, token);
      EXPECT_EQ(joined.WorldKey(), lesson) << "pupil " << pupil;
      EXPECT_THAT(joined.TakePlayerList(), Contains("u1"));
    }
  }

  /// A control server and a worker whose worlds hold `places`, and whose states that many.
  void StartWithWorldsOf(int places, int placesOfAState = 100) {
    const auto of = [&](const std::string& config) {
      return text::ReplaceAll(config, "</Server>",
                              fmt::format(R"(</Server>
  <World maxClientCount="{}"/>)",
                                          places));
    };
    controlServer_.emplace(of(Control()));
    ASSERT_TRUE(controlServer_->WaitUntilLinked()) << controlServer_->Errors();
    workerServer_.emplace(
        of(text::ReplaceAll(Worker(workerPort_), R"(threadMaxClientCount="100")",
                            fmt::format(R"(threadMaxClientCount="{}")", placesOfAState))));
    ASSERT_TRUE(workerServer_->WaitUntilLinked()) << workerServer_->Errors();
    ASSERT_TRUE(AwaitServers(2));
  }

  /// Those two, where outsiders who know the lesson's code have filled a copy of its world, whose
  /// key is `outsiders`.
  void FillOutsidersCopy(std::string& outsiders, const Outsiders& who = {}) {
    ASSERT_NO_FATAL_FAILURE(StartWithWorldsOf(who.places));
    for (int i = 0; i < who.count; ++i) {
      const std::string id = std::to_string(600 + i);
      const std::string token = Token(id, "o" + id);
      const Value way = AskTheWay(kLesson, kCode, token);
      TestPlayer& outsider =
          players_.emplace_back(way["port"].TextOr(), way["threadName"].TextOr());
      outsider.Join("o" + id, {{"worldId", kLesson},
                               {"worldName", kCode},
                               {"worldKey", way["worldKey"]},
                               {"worldType", who.worldType},
                               {"password", token}});
      if (i == 0) outsiders = outsider.WorldKey();
      ASSERT_EQ(outsider.WorldKey(), outsiders) << "outsider " << i << controlServer_->Errors();
      // The control server hears of the copy's size from the worker's first report.
      if (i == 0) {
        ASSERT_TRUE(AwaitTheReport(outsiders, 1)) << controlServer_->Errors();
      }
    }
  }
  /// One of them leaves, which makes room in their copy of `outsiders`.
  void AnOutsiderLeaves(const std::string& outsiders) {
    players_.front().Close();
    ASSERT_TRUE(AwaitTheReport(outsiders, 11)) << controlServer_->Errors();
  }
  /// A stranger who knows the lesson's code makes its world first, as a kind that holds 12; the
  /// control server has heard of that copy.
  TestPlayer& AStrangerMakesTheLessonsWorldFirst() {
    TestPlayer& stranger = players_.emplace_back(workerPort_.Text(), "WorkerThread1");
    stranger.Join("Mallory", {{"worldId", kLesson},
                              {"worldName", kCode},
                              {"worldType", "AutoRoom"},
                              {"password", Token("66", "Mallory")}});
    EXPECT_FALSE(stranger.WorldKey().empty()) << workerServer_->Errors();
    EXPECT_TRUE(AwaitTheReport(stranger.WorldKey(), 1)) << controlServer_->Errors();
    return stranger;
  }

  /// Asks the way with a token, and logs in where it says with the same token.
  TestPlayer& Join(const std::string& worldId, const std::string& worldName,
                   const std::string& userId, const std::string& name, bool employee = false) {
    const std::string token = Token(userId, name, employee);
    const Value way = AskTheWay(worldId, worldName, token);
    EXPECT_FALSE(way["ip"].IsNil()) << name << " is told that there is no room";
    TestPlayer& player = JoinAt(way, name, worldId, worldName, token);
    EXPECT_EQ(player.WorldKey(), way["worldKey"].TextOr()) << name;
    return player;
  }

  /// The worker's control server is `slow`, of the cluster but slow to answer: it proves itself
  /// and then says nothing of its own.
  void LinkSlowly(FakeControl& slow, ServerProcess& worker) {
    ASSERT_TRUE(RunUntil([&] { return slow.TryAccept(); })) << worker.Errors();
    ASSERT_TRUE(RunUntil([&] { return !slow.Sent("ServerInfo").IsNil(); })) << worker.Errors();
    slow.SendGeneral("Challenge", Record{{"challenge", "0123456789abcdef"}});
    ASSERT_TRUE(RunUntil([&] { return !slow.Sent("Proof").IsNil(); })) << worker.Errors();
    ruz::ClusterSecret secret(GetRuntime());
    ASSERT_TRUE(secret.Load({.clusterSecret = std::string(kClusterSecret)}));
    slow.SendGeneral("Proof",
                     Record{{"proof", secret.Prove(slow.Sent("Proof")["challenge"].TextOr(),
                                                   ruz::ClusterSecret::Side::kControl)}});
    ASSERT_TRUE(RunUntil([&] {
      return std::ranges::any_of(slow.Received(),
                                 [](const Value& msg) { return msg["action"] == "AllReported"; });
    })) << worker.Errors();
  }

  /// The worker at workerPort_, which keeps its data in `kept`: the thieves', where Ann's token is
  /// replayed.
  void StartThieves(std::optional<ServerProcess>& thieves, const TempFolder& kept) const {
    thieves.emplace(Worker(workerPort_), std::map<std::string, std::string>{}, std::nullopt,
                    kept.Path().string());
  }

  /// The thieves' worker and the owners', at `ownersPort`, linked; Ann logs in at the owners' with
  /// `token`.
  TestPlayer& AnnAtTheOwners(const TempFolder& kept, std::optional<ServerProcess>& thieves,
                             std::optional<ServerProcess>& owners, const ReservedPort& ownersPort,
                             const std::string& token) {
    StartThieves(thieves, kept);
    owners.emplace(Worker(ownersPort));
    EXPECT_TRUE(thieves->WaitUntilLinked() && owners->WaitUntilLinked());
    EXPECT_TRUE(AwaitServers(3));
    TestPlayer& ann = players_.emplace_back(ownersPort.Text(), "WorkerThread1");
    EXPECT_EQ(ann.Login("Ann", {{"worldId", "7"}, {"password", token}})["result"], "ok");
    return ann;
  }

  /// Once the thieves' worker has started anew, Ann, who logged in with `token` at `owners` first,
  /// stays there and logs in again with it, and the thieves' worker still refuses it.
  void ExpectTheTokenStaysAnns(TestPlayer& ann, const ServerProcess& owners,
                               const std::string& token) {
    const auto isThrownOut = [&] {
      return ann.IsClosed() || std::ranges::any_of(ann.inbox, [](const Value& message) {
               return message["id"] == kLogout;
             });
    };
    EXPECT_FALSE(RunUntil(isThrownOut, 3s)) << owners.Errors();
    EXPECT_EQ(ann.Login("Ann", {{"worldId", "7"}, {"password", token}})["result"], "ok");
    TestPlayer thief(workerPort_.Text(), "WorkerThread1");
    EXPECT_EQ(thief.Login("Ann", {{"worldId", "7"}, {"password", token}})["result"], "failed");
  }

  /// Starts the control server from `config` (Control() where empty), in place of one that has
  /// been killed: with what its earlier starts kept where `keepsData`, else in a folder of its own,
  /// as one that starts anew without its data.
  void StartControl(bool keepsData, std::string config = {}) {
    if (config.empty()) config = Control();
    if (!keepsData) return (void)controlServer_.emplace(config);
    controlServer_.emplace(config, std::map<std::string, std::string>{}, std::nullopt,
                           controls_.Path().string());
  }
  /// Kills the control server, which tells nobody; killedAt_ is when.
  void KillControl() {
    controlServer_->Signal(SIGKILL);
    (void)controlServer_->Wait();
    killedAt_ = std::chrono::steady_clock::now();
  }

  /// The owners' worker at workerPort_, with the data that it kept before.
  void StartOwners() {
    owners_.emplace(Worker(workerPort_), std::map<std::string, std::string>{}, std::nullopt,
                    ownersData_.Path().string());
  }
  struct Cluster {
    /// As StartControl has them.
    bool keepsData = false;
    std::string control;
    bool withThieves = true;
    /// Where the thieves' worker reaches the control server, where not at control_.
    std::string thievesControl;
  };
  /// Ann, logged in with annsToken_ at the owners' worker, linked to the control server; beside it
  /// the thieves' worker at thievesPort_, unless the cluster is without.
  TestPlayer& AnnInTheCluster(const Cluster& cluster) {
    StartControl(cluster.keepsData, cluster.control);
    EXPECT_TRUE(controlServer_->WaitUntilLinked()) << controlServer_->Errors();
    StartOwners();
    if (cluster.withThieves) thieves_.emplace(Worker(thievesPort_, cluster.thievesControl));
    EXPECT_TRUE(owners_->WaitUntilLinked() &&
                (!cluster.withThieves || thieves_->WaitUntilLinked()));
    EXPECT_TRUE(AwaitServers(cluster.withThieves ? 3 : 2)) << controlServer_->Errors();
    TestPlayer& ann = players_.emplace_back(workerPort_.Text(), "WorkerThread1");
    EXPECT_EQ(ann.Login("Ann", {{"worldId", "7"}, {"password", annsToken_}})["result"], "ok");
    return ann;
  }
  /// The owners' worker pauses, and the control server is killed and started anew (`keepsData` as
  /// StartControl has it): the thieves' worker links back to it first.
  void RestartTheControlServerWhileTheOwnersPause(bool keepsData) {
    owners_->Signal(SIGSTOP);
    KillControl();
    StartControl(keepsData);
    EXPECT_TRUE(controlServer_->WaitUntilLinked() && AwaitServers(2)) << controlServer_->Errors();
  }
  /// A thief sends Ann's token in a login at the first state of the worker at `port`.
  TestPlayer& ReplayAnnsToken(const std::string& port) {
    TestPlayer& thief = players_.emplace_back(port, "WorkerThread1");
    thief.SendPacket(kLogin, {{"username", "Ann"}, {"worldId", "7"}, {"password", annsToken_}});
    return thief;
  }
  /// Once a control server started anew has waited for the owners' worker, which stays away, a
  /// thief at the thieves' worker is let in with Ann's token.
  TestPlayer& ThiefLetInPastTheWait() {
    (void)RunUntil([&] { return std::chrono::steady_clock::now() - killedAt_ > 22s; }, 30s);
    TestPlayer& thief = ReplayAnnsToken(thievesPort_.Text());
    EXPECT_TRUE(RunUntil([&] { return LoginAnswers(thief) > 0; }, 60s)) << thieves_->Errors();
    EXPECT_EQ(thief.AwaitPacket(kLogin)["result"], "ok") << controlServer_->Errors();
    return thief;
  }
  /// The owners' worker stops, and what it kept of Ann's grant is made to say that the grant came
  /// from a start of the control server whose clock was an hour ahead; the next start, with the
  /// first one's data, lets a thief in with her token at the thieves' worker.
  TestPlayer& ThiefLetInAfterAnEarlierStartsClockRanAhead() {
    owners_->Signal(SIGTERM);
    (void)owners_->Wait();
    const std::filesystem::path file = ownersData_.Path() / "ruz/admitted.tokens";
    std::string kept;
    for (const std::string& line : text::Split(ReadFile(file), "\n")) {
      std::vector<std::string> fields = text::Words(line, " ");
      if (fields.size() == 5 && fields[3] == "granted") {
        fields[4] = std::to_string(*text::ParseInteger(fields[4]) + 3'600'000);
      }
      kept += text::Join(fields, " ") + "\n";
    }
    EXPECT_TRUE(text::Contains(kept, "granted ")) << kept;
    WriteFile(file, kept);
    KillControl();
    StartControl(/*keepsData=*/true);
    EXPECT_TRUE(controlServer_->WaitUntilLinked() && AwaitServers(2)) << controlServer_->Errors();
    return ThiefLetInPastTheWait();
  }
  /// The thief, who replayed Ann's token while her worker was away from a control server started
  /// anew, is refused as one whose token was used elsewhere. On a loaded machine her worker may
  /// link back only after the claims' wait is over: then he is let in, and thrown out as soon as
  /// her worker reports the token, while she stays.
  void ExpectTheThiefRefusedOrTakenBack(TestPlayer& thief, const TestPlayer& ann) {
    ASSERT_TRUE(RunUntil([&] { return LoginAnswers(thief) > 0; }, 60s));
    const Value answer = thief.AwaitPacket(kLogin);
    if (answer["result"] == "ok") {
      EXPECT_GE(std::chrono::steady_clock::now() - killedAt_, 20s) << "granted within the wait";
      EXPECT_TRUE(RunUntil([&] { return thief.IsClosed(); }, 30s)) << controlServer_->Errors();
      EXPECT_FALSE(ann.IsClosed());
    } else {
      EXPECT_EQ(answer["result"], "failed") << answer << controlServer_->Errors();
      EXPECT_EQ(answer["errmsg"], ruz::NetServerHandler::kUsedElsewhere);
    }
  }

  const TempFolder keys_, controls_, ownersData_;
  const play_token::Signer lumiko_;
  const std::string annsToken_;
  const ReservedPort control_, workerPort_, thievesPort_;
  std::deque<TestPlayer> players_;
  std::optional<ServerProcess> controlServer_, workerServer_, owners_, thieves_;
  std::chrono::steady_clock::time_point killedAt_;
};

// 250 questions for a lesson's world from a peer that never logged in reserved the
// teacher's copy full, and 1,000 for other worlds filled every state.
TEST_F(TrustTest, AStrangerWhoAsksTheWayAgainAndAgainNeitherSplitsALessonNorLocksThePupilsOut) {
  ASSERT_NO_FATAL_FAILURE(StartControlAndWorker());

  TestPlayer& teacher =
      Join(std::string(kLesson), std::string(kCode), "1", "王老师", /*employee=*/true);
  // Without a token, with a token of another service's making, and with a user's own, again and
  // again: for the lesson's world and for as many others as the states have places.
  Flood(240, [](int) { return Question(kLesson, kCode); });
  Flood(240, [](int i) { return Question(kLesson, kCode, "ey.not.signed" + std::to_string(i)); });
  Flood(240, [](int i) { return Question(std::to_string(1000 + i), "1"); });
  const std::string own = Token("66", "Mallory");
  Flood(240, [&](int i) { return Question(std::to_string(2000 + i), "1", own); });
  Flood(240, [&](int) { return Question(kLesson, kCode, own); });

  // Every pupil finds the teacher's copy, and sees the teacher there.
  for (int pupil = 0; pupil < 8; ++pupil) {
    TestPlayer& joined = Join(std::string(kLesson), std::string(kCode), std::to_string(100 + pupil),
                              "pupil" + std::to_string(pupil));
    EXPECT_EQ(joined.WorldKey(), teacher.WorldKey()) << controlServer_->Errors();
    EXPECT_THAT(joined.TakePlayerList(), Contains("王老师"));
  }
  // And a world that nobody plays yet still has room.
  EXPECT_FALSE(Join("8", "1", "200", "Ann").WorldKey().empty());
  EXPECT_TRUE(text::Contains(controlServer_->Errors(), "held no place (no play token that checks"))
      << controlServer_->Errors();
}

// The teachers open their lessons before the pupils come. Each counted as one player, the second
// lesson went to the state where the first had just opened, as the emptier one, and the pupils of
// both did not fit there: the last ones landed in a second copy without their teacher, while the
// other state had room for the whole lesson.
TEST_F(TrustTest, ALessonOpensWhereItsWholeRoomFitsSoThatNoPupilIsSplitOffFromItsTeacher) {
  controlServer_.emplace(Control());
  ASSERT_TRUE(controlServer_->WaitUntilLinked()) << controlServer_->Errors();
  workerServer_.emplace(text::ReplaceAll(Worker(workerPort_), R"(threadMaxClientCount="100")",
                                         R"(threadMaxClientCount="6")"));
  ASSERT_TRUE(workerServer_->WaitUntilLinked()) << workerServer_->Errors();
  ASSERT_TRUE(AwaitServers(2));
  // Two players in an ordinary world: one state holds 2 of its 6 places, the other none.
  const std::string home = Join("8", "1", "200", "Ann").WorldKey();
  EXPECT_EQ(Join("8", "1", "201", "Bo").WorldKey(), home);

  // Two rooms of 4 places, each with its teacher and 3 pupils.
  const std::vector<std::string> codes{"111111", "222222"};
  std::vector<std::string> teachers;
  for (std::size_t room = 0; room < codes.size(); ++room) {
    const std::string id = std::to_string(1 + room);
    const std::string claim = LessonClaim(id, codes[room], /*employee=*/true, 4);
    const Value way = AskTheWay(kLesson, codes[room], claim);
    teachers.push_back(JoinAt(way, "t" + id, kLesson, codes[room], claim).WorldKey());
    // The question and its answer are logged, the token that came with them never.
    EXPECT_THAT(controlServer_->Errors(),
                AllOf(HasSubstr(fmt::format("客户端接入请求, worldId = {}, worldName = {}, "
                                            "worldKey = nil",
                                            kLesson, codes[room])),
                      HasSubstr(fmt::format("客户端接入响应, worldId = {}, worldName = {}, "
                                            "worldKey = {}, ip = 127.0.0.1",
                                            kLesson, codes[room], way["worldKey"].TextOr()))));
    EXPECT_THAT(controlServer_->Errors(), Not(HasSubstr(claim.substr(claim.rfind('.')))));
  }
  EXPECT_NE(teachers[0], teachers[1]);
  for (int pupil = 0; pupil < 6; ++pupil) {
    const std::size_t room = pupil % 2;
    const std::string id = std::to_string(100 + pupil);
    const std::string claim = LessonClaim(id, codes[room], false, 4);
    const Value way = AskTheWay(kLesson, codes[room], claim);
    TestPlayer& joined = JoinAt(way, "p" + id, kLesson, codes[room], claim);
    EXPECT_EQ(joined.WorldKey(), teachers[room]) << "pupil " << pupil << controlServer_->Errors();
    // The name is the token's.
    EXPECT_THAT(joined.TakePlayerList(), Contains("u" + std::to_string(1 + room)));
  }
}

// A control server that started while the education service was away takes its key at a later
// try; until then it could tell nobody's token, and a pupil who asked the way in that gap, after
// his teacher had opened the lesson at a worker that had the key, was sent to a copy of his own.
TEST_F(TrustTest, APupilWhoAsksTheWayWhileTheControlServerAwaitsItsKeyJoinsHisTeacher) {
  bool isBack = false;
  const auto service = *net::HttpServer::Start({}, [&](const net::HttpExchange& exchange) {
    exchange.Respond(isBack ? net::HttpResponse::Text(200, lumiko_.PublicKeyPem())
                            : net::HttpResponse::Text(503, "down for now"));
  });
  controlServer_.emplace(text::ReplaceAll(Control(), Key(), service->Url("/key")));
  ASSERT_TRUE(controlServer_->WaitUntilLinked()) << controlServer_->Errors();
  workerServer_.emplace(Worker(workerPort_));
  ASSERT_TRUE(workerServer_->WaitUntilLinked()) << workerServer_->Errors();
  ASSERT_TRUE(AwaitServers(2));
  const std::string teacherToken = LessonClaim("1", kCode, /*employee=*/true);
  const std::string teacher =
      JoinAt(AskTheWay(kLesson, kCode, teacherToken), "t1", kLesson, kCode, teacherToken)
          .WorldKey();
  ASSERT_FALSE(teacher.empty());

  isBack = true;
  const std::string token = LessonClaim("101");
  const Value way = AskTheWay(kLesson, kCode, token);
  TestPlayer& pupil = JoinAt(way, "p101", kLesson, kCode, token);
  EXPECT_EQ(pupil.WorldKey(), teacher) << controlServer_->Errors();
  EXPECT_THAT(pupil.TakePlayerList(), Contains("u1"));
}

// A room too big for any state's free places opens where one is left, and keeps there only what
// the state has. It kept the whole room, beyond the state's places: its own pupils found no room in
// its copy and were sent to a second one, and the state took nobody else.
TEST_F(TrustTest, ALessonThatFitsNowhereWholeTakesItsPupilsInWhereItOpenedAndLeavesTheRest) {
  controlServer_.emplace(Control());
  ASSERT_TRUE(controlServer_->WaitUntilLinked()) << controlServer_->Errors();
  workerServer_.emplace(text::ReplaceAll(Worker(workerPort_), R"(threadMaxClientCount="100")",
                                         R"(threadMaxClientCount="6")"));
  ASSERT_TRUE(workerServer_->WaitUntilLinked()) << workerServer_->Errors();
  ASSERT_TRUE(AwaitServers(2));
  // Each state holds 3 of its 6 places, so neither has room for a room of 5.
  std::map<std::string, std::string> keys;
  for (const std::string world : {"8", "9"}) {
    const std::string& key = keys[world] = Join(world, "1", world + "00", "a" + world).WorldKey();
    for (int more = 1; more < 3; ++more) {
      const std::string id = world + "0" + std::to_string(more);
      EXPECT_EQ(Join(world, "1", id, "p" + id).WorldKey(), key);
    }
  }

  const std::string teacher = TeacherOpensTheLesson(5);
  ASSERT_FALSE(teacher.empty()) << controlServer_->Errors();
  // The two places left beside the teacher are his pupils', and the others of his room join him
  // there too, past the state's count, rather than a second copy.
  for (int pupil = 0; pupil < 4; ++pupil) {
    ASSERT_NO_FATAL_FAILURE(PupilJoinsTheTeacher(pupil, 5, teacher));
  }
  // The other state still takes the players of its world.
  const auto state = [](const std::string& key) { return text::Split(key, "_").at(2); };
  const std::string other = state(teacher) == state(keys["8"]) ? "9" : "8";
  EXPECT_FALSE(Join(other, "1", "300", "Cy").WorldKey().empty()) << controlServer_->Errors();
}

// A player who asks by his copy's key is never refused, and may count a state beyond its places;
// the pupils of a lesson there still take the places that their copy keeps.
TEST_F(TrustTest, APupilTakesHisLessonsKeptPlaceInAStateThatAnotherHasFilledByAKey) {
  controlServer_.emplace(Control());
  ASSERT_TRUE(controlServer_->WaitUntilLinked()) << controlServer_->Errors();
  workerServer_.emplace(
      text::ReplaceAll(text::ReplaceAll(Worker(workerPort_), R"(threadMaxClientCount="100")",
                                        R"(threadMaxClientCount="6")"),
                       R"(threadCount="2")", R"(threadCount="1")"));
  ASSERT_TRUE(workerServer_->WaitUntilLinked()) << workerServer_->Errors();
  ASSERT_TRUE(AwaitServers(2));
  const std::string home = Join("8", "1", "200", "Ann").WorldKey();
  EXPECT_EQ(Join("8", "1", "201", "Bo").WorldKey(), home);
  // A room of 4 fits exactly beside them.
  const std::string teacher = TeacherOpensTheLesson(4);
  ASSERT_FALSE(teacher.empty()) << controlServer_->Errors();

  const std::string token = Token("202", "Cy");
  TestPeer client(control_.Text(), "403");
  Record byKey = Question("8", "1", token);
  byKey.Set("worldKey", home);
  client.Send(byKey);
  EXPECT_EQ(JoinAt(client.AwaitPacket(kWorldServer), "Cy", "8", "1", token).WorldKey(), home);

  for (int pupil = 0; pupil < 3; ++pupil) {
    ASSERT_NO_FATAL_FAILURE(PupilJoinsTheTeacher(pupil, 4, teacher));
  }
}

// A room without a limit lets in whoever has its code, and its people join their copy past its
// state's count: they went on past the server's too, which is what the worker takes in all.
TEST_F(TrustTest, ALessonsPeopleFillTheirServerNoFurtherThanItsCount) {
  controlServer_.emplace(Control());
  ASSERT_TRUE(controlServer_->WaitUntilLinked()) << controlServer_->Errors();
  workerServer_.emplace(
      text::ReplaceAll(text::ReplaceAll(Worker(workerPort_), R"(threadMaxClientCount="100")",
                                        R"(threadMaxClientCount="3" maxClientCount="5")"),
                       R"(threadCount="2")", R"(threadCount="1")"));
  ASSERT_TRUE(workerServer_->WaitUntilLinked()) << workerServer_->Errors();
  ASSERT_TRUE(AwaitServers(2));
  const std::string home = Join("8", "1", "200", "Ann").WorldKey();
  EXPECT_EQ(Join("8", "1", "201", "Bo").WorldKey(), home);
  const std::string teacher = TeacherOpensTheLesson(0);
  ASSERT_FALSE(teacher.empty()) << controlServer_->Errors();
  // Past the state's 3, up to the server's 5.
  for (int pupil = 0; pupil < 2; ++pupil) {
    ASSERT_NO_FATAL_FAILURE(PupilJoinsTheTeacher(pupil, 0, teacher));
  }
  EXPECT_TRUE(AskTheWay(kLesson, kCode, LessonClaim("102"))["ip"].IsNil())
      << controlServer_->Errors();
}

// One of a lesson's people who asked the way again and again and never logged in kept its room's
// places in a state for as long as he went on, and the state took nobody else.
TEST_F(TrustTest, OneWhoOnlyAsksTheWayToHisLessonKeepsItsPlacesNoLongerThanAReservation) {
  controlServer_.emplace(Control());
  ASSERT_TRUE(controlServer_->WaitUntilLinked()) << controlServer_->Errors();
  workerServer_.emplace(
      text::ReplaceAll(text::ReplaceAll(Worker(workerPort_), R"(threadMaxClientCount="100")",
                                        R"(threadMaxClientCount="6")"),
                       R"(threadCount="2")", R"(threadCount="1")"));
  ASSERT_TRUE(workerServer_->WaitUntilLinked()) << workerServer_->Errors();
  ASSERT_TRUE(AwaitServers(2));
  const std::string claim = LessonClaim("101", kCode, false, 6);
  ASSERT_FALSE(AskTheWay(kLesson, kCode, claim)["ip"].IsNil()) << controlServer_->Errors();
  EXPECT_TRUE(AskTheWay("8", "1", Token("200", "Ann"))["ip"].IsNil())
      << "the room's places are kept while its first is on his way";
  const auto asked = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - asked < 35s) {
    std::this_thread::sleep_for(5s);
    EXPECT_FALSE(AskTheWay(kLesson, kCode, claim)["ip"].IsNil());
  }
  EXPECT_FALSE(Join("8", "1", "200", "Ann").WorldKey().empty()) << controlServer_->Errors();
}

// The kind of world that its first login asks for sets how many a world holds. A lesson's world
// that holds fewer than its room kept the rest of the room in its state, where nobody could take
// them, for as long as it ran.
TEST_F(TrustTest, ALessonsCopyKeepsNoMorePlacesInItsStateThanItsWorldHolds) {
  controlServer_.emplace(Control());
  ASSERT_TRUE(controlServer_->WaitUntilLinked()) << controlServer_->Errors();
  // The worker's own configuration makes its worlds hold 12.
  workerServer_.emplace(text::ReplaceAll(
      text::ReplaceAll(text::ReplaceAll(Worker(workerPort_), R"(threadMaxClientCount="100")",
                                        R"(threadMaxClientCount="30")"),
                       R"(threadCount="2")", R"(threadCount="1")"),
      "</Server>", R"(</Server>
  <World maxClientCount="12"/>)"));
  ASSERT_TRUE(workerServer_->WaitUntilLinked()) << workerServer_->Errors();
  ASSERT_TRUE(AwaitServers(2));
  const std::string claim = LessonClaim("101", kCode, false, 20);
  ASSERT_FALSE(
      JoinAt(AskTheWay(kLesson, kCode, claim), "p101", kLesson, kCode, claim).WorldKey().empty())
      << workerServer_->Errors();
  // The world holds 12, so its state keeps 11 more and takes 18 others.
  int placed = 0;
  EXPECT_TRUE(RunUntil([&] {
    while (placed < 30 &&
           !AskTheWay("8", "1", Token(std::to_string(200 + placed), "a"))["ip"].IsNil()) {
      ++placed;
    }
    return placed >= 18;
  })) << placed;
  EXPECT_EQ(placed, 18) << controlServer_->Errors();
}

// The first of a room whose client declared a smaller kind of world made the lesson's world hold
// 12, and the 13th of the class was sent to a copy without the others.
TEST_F(TrustTest, ALessonsWorldIsOfTheDefaultKindWhateverItsFirstLoginDeclares) {
  ASSERT_NO_FATAL_FAILURE(StartControlAndWorker());
  const std::string claim = LessonClaim("101", kCode, false, 20);
  const Value way = AskTheWay(kLesson, kCode, claim);
  TestPlayer& first = players_.emplace_back(way["port"].TextOr(), way["threadName"].TextOr());
  first.Join("p101", {{"worldId", kLesson},
                      {"worldName", kCode},
                      {"worldKey", way["worldKey"]},
                      {"worldType", "AutoRoom"},
                      {"password", claim}});
  const std::string lesson = first.WorldKey();
  ASSERT_FALSE(lesson.empty()) << workerServer_->Errors();
  // Once the control server has heard of the copy, each of the room is sent to it.
  ASSERT_TRUE(RunUntil([&] {
    return AskTheWay(kLesson, kCode, LessonClaim("102", kCode, false, 20))["worldKey"].TextOr() ==
           lesson;
  })) << controlServer_->Errors();
  for (int pupil = 103; pupil <= 115; ++pupil) {
    EXPECT_EQ(
        AskTheWay(kLesson, kCode, LessonClaim(std::to_string(pupil), kCode, false, 20))["worldKey"]
            .TextOr(),
        lesson)
        << "pupil " << pupil << controlServer_->Errors();
  }
}

// One who was not of the room but knew its code made the lesson's world first, as a kind that
// holds 12; the teacher's login made it the lesson's as it stood, and the 13th of the class was
// sent to a copy without the others.
TEST_F(TrustTest, ALessonsWorldIsOfTheDefaultKindThoughAStrangerMadeItFirstAsAnother) {
  ASSERT_NO_FATAL_FAILURE(StartControlAndWorker());
  ASSERT_NO_FATAL_FAILURE(AStrangerMakesTheLessonsWorldFirst());
  const std::string claim = LessonClaim("101", kCode, /*employee=*/true, 20);
  const std::string lesson =
      JoinAt(AskTheWay(kLesson, kCode, claim), "t101", kLesson, kCode, claim).WorldKey();
  ASSERT_FALSE(lesson.empty()) << workerServer_->Errors();
  ASSERT_TRUE(RunUntil([&] {
    return AskTheWay(kLesson, kCode, LessonClaim("102", kCode, false, 20))["worldKey"].TextOr() ==
           lesson;
  })) << controlServer_->Errors();
  for (int pupil = 103; pupil <= 115; ++pupil) {
    const std::string token = LessonClaim(std::to_string(pupil), kCode, false, 20);
    EXPECT_EQ(
        JoinAt(AskTheWay(kLesson, kCode, token), "p" + std::to_string(pupil), kLesson, kCode, token)
            .WorldKey(),
        lesson)
        << "pupil " << pupil << controlServer_->Errors();
  }
}

// Outsiders who knew a lesson's code filled a copy of its world, of a kind that holds 12, before
// its teacher came, who then opened the lesson in a copy of its own. Once that copy had fewer than
// 20 places left, a pupil was sent to the outsiders' copy, where one of them had left, as the
// fuller of two that ranked alike, and opened a second lesson there without his teacher.
TEST_F(TrustTest, ALessonsPeopleAreNotSentToACopyThatOutsidersFilledUnderItsCode) {
  std::string outsiders;
  ASSERT_NO_FATAL_FAILURE(FillOutsidersCopy(outsiders));
  const std::string teacher = TeacherOpensTheLesson(30);
  ASSERT_FALSE(teacher.empty()) << workerServer_->Errors();
  ASSERT_NE(teacher, outsiders);
  ASSERT_NO_FATAL_FAILURE(AnOutsiderLeaves(outsiders));
  for (int pupil = 0; pupil < 14; ++pupil) {
    ASSERT_NO_FATAL_FAILURE(PupilJoinsTheTeacher(pupil, 30, teacher));
  }
}

// A class asks the way at once when its lesson begins, its teacher first, and none of it has
// logged in yet. The copy that the teacher's question opened was the lesson's only once its worker
// had reported his login: meanwhile outsiders who asked under the code were given places in it,
// and pupils, once it had fewer than 20 places left, the outsiders' copy, where they opened a
// second lesson without their teacher.
TEST_F(TrustTest, ALessonsPeopleWhoAskBeforeItsFirstLoginAllFindItsCopy) {
  std::string outsiders;
  ASSERT_NO_FATAL_FAILURE(FillOutsidersCopy(outsiders));
  const std::string claim = LessonClaim("1", kCode, /*employee=*/true, 30);
  const Value teachers = AskTheWay(kLesson, kCode, claim);
  const std::string lesson = teachers["worldKey"].TextOr();
  ASSERT_NE(lesson, outsiders);
  ASSERT_NO_FATAL_FAILURE(AnOutsiderLeaves(outsiders));
  for (int outsider = 0; outsider < 20; ++outsider) {
    const std::string id = std::to_string(700 + outsider);
    EXPECT_FALSE(AskTheWay(kLesson, kCode, Token(id, "o" + id))["ip"].IsNil());
  }
  ASSERT_NO_FATAL_FAILURE(PupilsAskBeforeTheirTeacherLogsIn(teachers, claim, lesson));
}

// The same, where the outsiders' copy, once some of them had left, ranked before the lesson's,
// which had fewer than 21: the pupils who asked before their teacher had logged in were sent to
// it, and opened a second lesson there without him.
TEST_F(TrustTest, ALessonsPeopleWhoAskBeforeItsFirstLoginPassAFullerCopyOfOutsiders) {
  std::string outsiders;
  ASSERT_NO_FATAL_FAILURE(
      FillOutsidersCopy(outsiders, {.count = 45, .worldType = "World", .places = 45}));
  const std::string claim = LessonClaim("1", kCode, /*employee=*/true, 30);
  const Value teachers = AskTheWay(kLesson, kCode, claim);
  const std::string lesson = teachers["worldKey"].TextOr();
  ASSERT_NE(lesson, outsiders);
  for (int left = 0; left < 20; ++left) players_[left].Close();
  ASSERT_TRUE(AwaitTheReport(outsiders, 25)) << controlServer_->Errors();
  ASSERT_NO_FATAL_FAILURE(PupilsAskBeforeTheirTeacherLogsIn(teachers, claim, lesson));
}

// Outsiders who knew a lesson's code, each with an account of his own, asked the way under it
// before its teacher came and held places in the copy that the first of them opened. The teacher
// was sent there, as it had room, and their places, which counted for 30 seconds, kept his pupils
// out of it: the last ones opened a second copy without him.
TEST_F(TrustTest, PlacesThatOutsidersHoldUnderALessonsCodeKeepNoPupilFromItsTeacher) {
  ASSERT_NO_FATAL_FAILURE(StartWithWorldsOf(30));
  for (int outsider = 0; outsider < 19; ++outsider) {
    const std::string id = std::to_string(700 + outsider);
    EXPECT_FALSE(AskTheWay(kLesson, kCode, Token(id, "o" + id))["ip"].IsNil());
  }
  const std::string teacher = TeacherOpensTheLesson(30);
  ASSERT_FALSE(teacher.empty()) << workerServer_->Errors();
  for (int pupil = 0; pupil < 14; ++pupil) {
    ASSERT_NO_FATAL_FAILURE(PupilJoinsTheTeacher(pupil, 30, teacher));
  }
}

// A stranger had made a copy of a lesson's world under its code, of a kind that holds 12. Its
// teacher was sent there, as it had room, and it held 30 once his login had made it anew; but the
// pupils who asked before that found it full at 12, and opened a second lesson without him.
TEST_F(TrustTest, PupilsWhoAskBeforeTheirTeachersLoginRemadeAStrangersCopyFindItWithItsNewRoom) {
  ASSERT_NO_FATAL_FAILURE(StartWithWorldsOf(30));
  TestPlayer* stranger = nullptr;
  ASSERT_NO_FATAL_FAILURE(stranger = &AStrangerMakesTheLessonsWorldFirst());
  const std::string claim = LessonClaim("1", kCode, /*employee=*/true, 30);
  const Value teachers = AskTheWay(kLesson, kCode, claim);
  const std::string lesson = stranger->WorldKey();
  ASSERT_EQ(teachers["worldKey"].TextOr(), lesson);
  ASSERT_NO_FATAL_FAILURE(PupilsAskBeforeTheirTeacherLogsIn(teachers, claim, lesson));
}

// Outsiders who knew a lesson's code had filled most of a copy of its world, of the lesson's own
// kind, before its teacher came, and his question sent him there. They were to go at his login,
// but the pupils who asked before it found the copy full of them, and opened a second lesson.
TEST_F(TrustTest, PupilsWhoAskBeforeTheirTeachersLoginFindRoomInACopyThatOutsidersFilled) {
  std::string outsiders;
  ASSERT_NO_FATAL_FAILURE(FillOutsidersCopy(outsiders, {.count = 25, .worldType = "World"}));
  ASSERT_TRUE(AwaitTheReport(outsiders, 25)) << controlServer_->Errors();
  const std::string claim = LessonClaim("1", kCode, /*employee=*/true, 30);
  const Value teachers = AskTheWay(kLesson, kCode, claim);
  ASSERT_EQ(teachers["worldKey"].TextOr(), outsiders);
  ASSERT_NO_FATAL_FAILURE(PupilsAskBeforeTheirTeacherLogsIn(teachers, claim, outsiders));
}

// Once a lesson's teacher had been sent to a copy that a stranger had made under its code, those
// who asked by that copy's key, each with an account of his own, still held places in it until
// his login had made it the lesson's: the stranger's friends filled it so, and the pupils who asked
// meanwhile opened a second lesson without their teacher.
TEST_F(TrustTest, OutsidersWhoAskByTheKeyOfALessonsCopyBeforeItsFirstLoginHoldNoPlaceInIt) {
  ASSERT_NO_FATAL_FAILURE(StartWithWorldsOf(30));
  TestPlayer* stranger = nullptr;
  ASSERT_NO_FATAL_FAILURE(stranger = &AStrangerMakesTheLessonsWorldFirst());
  const std::string lesson = stranger->WorldKey();
  const std::string claim = LessonClaim("1", kCode, /*employee=*/true, 30);
  const Value teachers = AskTheWay(kLesson, kCode, claim);
  ASSERT_EQ(teachers["worldKey"].TextOr(), lesson);
  for (int outsider = 0; outsider < 30; ++outsider) {
    const std::string id = std::to_string(700 + outsider);
    TestPeer client(control_.Text(), "403");
    Record byKey = Question(kLesson, kCode, Token(id, "o" + id));
    byKey.Set("worldKey", lesson);
    client.Send(byKey);
    EXPECT_FALSE(client.AwaitPacket(kWorldServer)["ip"].IsNil());
  }
  ASSERT_NO_FATAL_FAILURE(PupilsAskBeforeTheirTeacherLogsIn(teachers, claim, lesson));
}

// A room larger than a world fills its teacher's copy and opens another for the rest of it. That
// copy kept the places of a whole room again, in a state that only the rest were to come to, for as
// long as it ran: the state took far fewer of anybody else than it had room for.
TEST_F(TrustTest, AFurtherCopyOfALessonLargerThanItsWorldKeepsOnlyTheRestOfItsRoom) {
  ASSERT_NO_FATAL_FAILURE(StartWithWorldsOf(6, 10));
  const std::string teacher = TeacherOpensTheLesson(8);
  ASSERT_FALSE(teacher.empty()) << workerServer_->Errors();
  for (int pupil = 0; pupil < 5; ++pupil) {
    ASSERT_NO_FATAL_FAILURE(PupilJoinsTheTeacher(pupil, 8, teacher));
  }
  std::string rest;
  for (int pupil = 5; pupil < 7; ++pupil) {
    const std::string id = std::to_string(100 + pupil);
    const std::string token = LessonClaim(id, kCode, false, 8);
    TestPlayer& joined = JoinAt(AskTheWay(kLesson, kCode, token), "p" + id, kLesson, kCode, token);
    if (rest.empty()) rest = joined.WorldKey();
    EXPECT_EQ(joined.WorldKey(), rest) << "pupil " << pupil << controlServer_->Errors();
  }
  ASSERT_NE(rest, teacher);
  // The whole room is in: the teacher's state has 4 places left, the other 8.
  int placed = 0;
  while (placed < 20 &&
         !AskTheWay("8", "1", Token(std::to_string(200 + placed), "a"))["ip"].IsNil()) {
    ++placed;
  }
  EXPECT_EQ(placed, 12) << controlServer_->Errors();
}

// Any process on the machine registered as a worker, was sent every new world, and
// kept the fresh tokens of the players sent there.
TEST_F(TrustTest, AWorkerThatDoesNotKnowTheClustersSecretIsNotTakenLoopbackIncluded) {
  ASSERT_NO_FATAL_FAILURE(StartControlAndWorker());
  // The real worker has a player, so that an empty stranger would be the least loaded.
  Join("7", "1", "1", "Ann");

  const ReservedPort fakePort;
  const Record report{
      {"isControlServer", false}, {"isWorkerServer", true},       {"innerIp", "127.0.0.1"},
      {"outerIp", "127.0.0.1"},   {"innerPort", fakePort.Text()}, {"outerPort", fakePort.Text()},
      {"threadCount", 1},         {"maxClientCount", 8000}};
  for (const std::string& proof : {std::string(), std::string("0123456789abcdef")}) {
    TestPeer fake(control_.Text(), "403");
    fake.SendGeneral("ServerInfo", report);
    const Value challenge = fake.AwaitAction("Challenge");
    EXPECT_FALSE(challenge["challenge"].TextOr().empty());
    if (!proof.empty()) fake.SendGeneral("Proof", Record{{"proof", proof}});
    fake.SendGeneral("ServerInfo", report);
    fake.SendGeneral("WorldInfo", Record{{"worldKey", "fake_8"},
                                         {"worldId", "8"},
                                         {"worldName", "1"},
                                         {"clientCount", 1},
                                         {"threadName", "WorkerThread1"}});
    fake.SendGeneral("ServerList");
    // Nothing is answered but the challenge, and a wrong proof ends the link.
    if (proof.empty()) {
      fake.Send(Record{{"id", kWorldServer}, {"worldId", "8"}});
      EXPECT_FALSE(fake.AwaitPacket(kWorldServer)["ip"].IsNil());
    } else {
      EXPECT_TRUE(RunUntil([&] { return fake.IsClosed(); }));
    }
    for (const Value& answer : fake.inbox) {
      EXPECT_NE(answer["action"], "ServerList") << answer;
      EXPECT_NE(answer["action"], "ServerInfo") << answer;
    }
    EXPECT_TRUE(AwaitServers(2)) << controlServer_->Errors();
    // New worlds go to the real worker, whose players alone get tokens there.
    for (const std::string world : {"8", "9", "10"}) {
      EXPECT_EQ(AskTheWay(world, "1", Token("5", "Bob"))["port"].TextOr(), workerPort_.Text());
    }
  }
  EXPECT_TRUE(text::Contains(controlServer_->Errors(), "does not know the cluster's secret"))
      << controlServer_->Errors();
}

// A token was admitted once on each worker of a cluster.
TEST_F(TrustTest, ATokenThatOneWorkerAdmittedIsRefusedByAnother) {
  ServerProcess control(Control());
  ASSERT_TRUE(control.WaitUntilLinked()) << control.Errors();
  const ReservedPort otherPort;
  ServerProcess first(Worker(workerPort_)), second(Worker(otherPort));
  ASSERT_TRUE(first.WaitUntilLinked() && second.WaitUntilLinked());
  ASSERT_TRUE(AwaitServers(3));

  const std::string token = Token("42", "Ann");
  TestPlayer& ann = players_.emplace_back(workerPort_.Text(), "WorkerThread1");
  ASSERT_EQ(ann.Login("Ann", {{"worldId", "7"}, {"password", token}})["result"], "ok");
  // Replayed at the other worker, and at the same one on another link.
  TestPlayer& thief = players_.emplace_back(otherPort.Text(), "WorkerThread1");
  const Value elsewhere = thief.Login("Ann", {{"worldId", "7"}, {"password", token}});
  EXPECT_EQ(elsewhere["result"], "failed");
  EXPECT_EQ(elsewhere["errmsg"],
            "the play token has been used already at another server of the cluster");
  // Nor does the thief's own link take it when it comes again, at once or after the refusal.
  EXPECT_EQ(thief.Login("Ann", {{"worldId", "7"}, {"password", token}})["result"], "failed");
  const std::string another = Token("42", "Ann");
  TestPlayer& annAgain = players_.emplace_back(workerPort_.Text(), "WorkerThread2");
  ASSERT_EQ(annAgain.Login("Ann", {{"worldId", "8"}, {"password", another}})["result"], "ok");
  TestPlayer& hasty = players_.emplace_back(otherPort.Text(), "WorkerThread2");
  for (int i = 0; i < 2; ++i) {
    hasty.SendPacket(kLogin, {{"username", "Ann"}, {"worldId", "7"}, {"password", another}});
  }
  // The later login takes the place of the earlier, whose claim is still out, and is refused.
  EXPECT_EQ(hasty.AwaitPacket(kLogin)["result"], "failed");
  TestPlayer& again = players_.emplace_back(workerPort_.Text(), "WorkerThread2");
  EXPECT_EQ(again.Login("Ann", {{"worldId", "8"}, {"password", token}})["result"], "failed");
  // Ann's own link may log in again with it, and a fresh token of hers is good anywhere.
  EXPECT_EQ(ann.Login("Ann", {{"worldId", "7"}, {"password", token}})["result"], "ok");
  TestPlayer& fresh = players_.emplace_back(otherPort.Text(), "WorkerThread1");
  EXPECT_EQ(fresh.Login("Ann", {{"worldId", "9"}, {"password", Token("42", "Ann")}})["result"],
            "ok");
  EXPECT_TRUE(text::Contains(second.Errors(), "玩家登录被拒绝: the play token has been used"))
      << second.Errors();
}

// Each login again on its link before the control server had answered about its token sent one
// more claim of it: one link with one token put out a claim per login, each of them sent to the
// control server again when it linked anew; and only the last login was answered.
TEST_F(TrustTest, LoginsWithOneTokenBeforeTheClustersAnswerAskItOnceAndAreAnsweredOnce) {
  FakeControl slow;
  ServerProcess worker(Worker(workerPort_, slow.Port()));
  ASSERT_NO_FATAL_FAILURE(LinkSlowly(slow, worker));

  const std::string token = Token("42", "Ann");
  TestPlayer& ann = players_.emplace_back(workerPort_.Text(), "WorkerThread1");
  for (int i = 0; i < 20; ++i) {
    ann.SendPacket(kLogin, {{"username", "Ann"}, {"worldId", "7"}, {"password", token}});
  }
  const auto claims = [&] {
    List ids;
    for (const Value& msg : slow.Received()) {
      if (msg["action"] == "ClaimToken") ids.push_back(msg["data"]["id"]);
    }
    return ids;
  };
  ASSERT_TRUE(RunUntil([&] { return !claims().empty(); })) << worker.Errors();
  (void)RunUntil([&] { return claims().size() >= 20; }, 2s);
  EXPECT_EQ(claims().size(), 1U) << Value(claims());
  for (const Value& id : claims()) {
    slow.SendGeneral("TokenClaim", Record{{"id", id}, {"granted", true}});
  }
  const auto answers = [&] { return LoginAnswers(ann); };
  ASSERT_TRUE(RunUntil([&] { return answers() > 0; })) << worker.Errors();
  (void)RunUntil([&] { return answers() > 1; }, 2s);
  EXPECT_EQ(answers(), 1);
  EXPECT_EQ(ann.AwaitPacket(kLogin)["result"], "ok");
}

// A login whose token the control server did not judge in time was refused as one used at another
// server: the player, and the worker's log, were told of a replay that nobody had tried.
TEST_F(TrustTest, ALoginThatTheControlServerDoesNotAnswerInTimeIsRefusedAsUnanswered) {
  FakeControl slow;
  ServerProcess worker(Worker(workerPort_, slow.Port()));
  ASSERT_NO_FATAL_FAILURE(LinkSlowly(slow, worker));
  TestPlayer& ann = players_.emplace_back(workerPort_.Text(), "WorkerThread1");
  ann.SendPacket(kLogin, {{"username", "Ann"}, {"worldId", "7"}, {"password", Token("42", "Ann")}});
  ASSERT_TRUE(RunUntil([&] { return LoginAnswers(ann) > 0; }, 60s));
  EXPECT_EQ(ann.AwaitPacket(kLogin)["errmsg"], ruz::NetServerHandler::kClaimUnanswered);
  EXPECT_FALSE(text::Contains(worker.Errors(), ruz::NetServerHandler::kUsedElsewhere))
      << worker.Errors();
}

// A process that took the control server's address (before it started, or while it
// was down) was told the worker's worlds and could send its players wherever it liked.
TEST_F(TrustTest, AWorkerSendsNoPlayerWhereAControlServerThatDoesNotKnowTheSecretSays) {
  FakeControl fake;
  ServerProcess worker(Worker(workerPort_, fake.Port(), /*withKey=*/false));
  ASSERT_TRUE(RunUntil([&] { return fake.TryAccept(); })) << worker.Errors();
  ASSERT_TRUE(RunUntil([&] { return !fake.Sent("ServerInfo").IsNil(); })) << worker.Errors();
  fake.SendGeneral("Challenge", Record{{"challenge", "0123456789abcdef"}});
  TestPlayer& ann = players_.emplace_back(workerPort_.Text(), "WorkerThread1");
  ann.Join("Ann", {{"worldId", "7"}});
  ASSERT_FALSE(ann.WorldKey().empty());

  const ReservedPort trap;
  fake.SendGeneral("MergeWorld", Record{{"worldKey", ann.WorldKey()},
                                        {"into", Record{{"ip", "127.0.0.1"},
                                                        {"port", trap.Text()},
                                                        {"worldKey", "trap_7"},
                                                        {"threadName", "main"}}}});
  const auto isSentAway = [&] {
    return std::ranges::any_of(ann.inbox,
                               [](const Value& msg) { return msg["id"] == kWorldServer; });
  };
  EXPECT_FALSE(RunUntil(isSentAway, 3s)) << "Ann is sent to the stranger's address";
  EXPECT_TRUE(fake.Sent("WorldInfo").IsNil()) << "the stranger is told the worker's worlds";
  // The worker asks the control server to prove itself in turn; a wrong proof ends the link.
  const Value proof = fake.Sent("Proof");
  ASSERT_FALSE(proof.IsNil()) << worker.Errors();
  EXPECT_FALSE(proof["challenge"].TextOr().empty()) << proof;
  fake.SendGeneral("Proof", Record{{"proof", proof["proof"]}});
  EXPECT_TRUE(RunUntil([&] { return fake.IsClosed(); })) << worker.Errors();
  EXPECT_TRUE(text::Contains(worker.Errors(), "does not know the cluster's secret"))
      << worker.Errors();
}

// Such a process could admit any play token, one used at another worker included.
TEST_F(TrustTest, AWorkerAdmitsNobodyOnTheWordOfAControlServerThatDoesNotKnowTheSecret) {
  FakeControl fake;
  ServerProcess worker(Worker(workerPort_, fake.Port()));
  ASSERT_TRUE(RunUntil([&] { return fake.TryAccept(); })) << worker.Errors();
  ASSERT_TRUE(RunUntil([&] { return !fake.Sent("ServerInfo").IsNil(); })) << worker.Errors();
  fake.SendGeneral("Challenge", Record{{"challenge", "0123456789abcdef"}});

  TestPlayer& ann = players_.emplace_back(workerPort_.Text(), "WorkerThread1");
  ann.SendPacket(kLogin, {{"username", "Ann"}, {"worldId", "7"}, {"password", Token("42", "Ann")}});
  const auto isAnswered = [&] { return LoginAnswers(ann) > 0; };
  (void)RunUntil([&] { return !fake.Sent("ClaimToken").IsNil() || isAnswered(); }, 3s);
  // Whatever it asked, the stranger grants.
  for (std::int64_t id = 1; id <= 4; ++id) {
    fake.SendGeneral("TokenClaim", Record{{"id", id}, {"granted", true}});
  }
  EXPECT_FALSE(RunUntil(isAnswered, 3s)) << Value(List(ann.inbox.begin(), ann.inbox.end()));
  EXPECT_TRUE(fake.Sent("ClaimToken").IsNil()) << "the stranger is asked about tokens";
}

// A token stays used when a server of the cluster starts anew: a worker remembers what it admitted,
// and a control server learns it again from its workers.
TEST_F(TrustTest, ATokenStaysUsedWhenAServerOfTheClusterStartsAnew) {
  std::optional<ServerProcess> control(std::in_place, Control());
  ASSERT_TRUE(control->WaitUntilLinked()) << control->Errors();
  const TempFolder kept;
  const ReservedPort otherPort;
  const auto startFirst = [&](std::optional<ServerProcess>& worker) {
    worker.emplace(Worker(workerPort_), std::map<std::string, std::string>{}, std::nullopt,
                   kept.Path().string());
  };
  std::optional<ServerProcess> first;
  startFirst(first);
  ServerProcess second(Worker(otherPort));
  ASSERT_TRUE(first->WaitUntilLinked() && second.WaitUntilLinked());
  ASSERT_TRUE(AwaitServers(3));
  const std::string token = Token("42", "Ann");
  {
    TestPlayer ann(workerPort_.Text(), "WorkerThread1");
    ASSERT_EQ(ann.Login("Ann", {{"worldId", "7"}, {"password", token}})["result"], "ok");
  }
  // Kept for the server's owner alone, from the first start on.
  struct stat info {};
  ASSERT_EQ(stat((kept.Path() / "ruz/admitted.tokens").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  const auto replayed = [&](const ReservedPort& at) {
    TestPlayer thief(at.Text(), "WorkerThread2");
    thief.SendPacket(kLogin, {{"username", "Ann"}, {"worldId", "7"}, {"password", token}});
    return AwaitLoginAnswer(thief)["result"].TextOr();
  };

  // Twice: the record that a start anew writes back is read by the next.
  for (int start = 0; start < 2; ++start) {
    first->Signal(SIGKILL);
    (void)first->Wait();
    startFirst(first);
    ASSERT_TRUE(first->WaitUntilLinked() && AwaitServers(3)) << first->Errors();
    EXPECT_EQ(replayed(workerPort_), "failed") << "the worker took the token again after a restart";
  }

  control->Signal(SIGKILL);
  (void)control->Wait();
  control.emplace(Control());
  ASSERT_TRUE(control->WaitUntilLinked() && AwaitServers(3)) << control->Errors();
  EXPECT_EQ(replayed(otherPort), "failed") << "the other worker took it after the control restart";
  EXPECT_EQ(replayed(workerPort_), "failed");
}

// A worker started anew without its data folder knows nothing of the tokens that its earlier run
// admitted, and the control server granted their claims to it again, as it does to a worker that
// only linked anew: Ann's token, replayed there, let the thief in as Ann.
TEST_F(TrustTest, AWorkerStartedAnewWithoutItsDataAdmitsNoTokenThatItsEarlierRunAdmitted) {
  ServerProcess control(Control());
  ASSERT_TRUE(control.WaitUntilLinked()) << control.Errors();
  std::optional<ServerProcess> worker(std::in_place, Worker(workerPort_));
  ASSERT_TRUE(worker->WaitUntilLinked() && AwaitServers(2)) << worker->Errors();
  const std::string token = Token("42", "Ann");
  {
    TestPlayer ann(workerPort_.Text(), "WorkerThread1");
    ASSERT_EQ(ann.Login("Ann", {{"worldId", "7"}, {"password", token}})["result"], "ok");
  }

  worker->Signal(SIGTERM);
  (void)worker->Wait();
  // In a folder of its own: what the first start kept is gone.
  worker.emplace(Worker(workerPort_));
  ASSERT_TRUE(worker->WaitUntilLinked()) << worker->Errors();
  TestPlayer thief(workerPort_.Text(), "WorkerThread1");
  const Value answer = thief.Login("Ann", {{"worldId", "7"}, {"password", token}});
  EXPECT_EQ(answer["errmsg"], ruz::NetServerHandler::kUsedElsewhere) << answer << control.Errors();
  // Ann herself comes back with a fresh token, as her client asks one for every link.
  TestPlayer ann(workerPort_.Text(), "WorkerThread1");
  EXPECT_EQ(ann.Login("Ann", {{"worldId", "7"}, {"password", Token("42", "Ann")}})["result"], "ok");
}

// A worker that started anew took back every token that it had ever admitted as its own, also one
// that the cluster had refused it: told of it as it linked, the control server took the token from
// the worker that had admitted it first, and threw its player out.
TEST_F(TrustTest, AWorkerStartedAnewClaimsNoTokenThatTheClusterRefusedIt) {
  ServerProcess control(Control());
  ASSERT_TRUE(control.WaitUntilLinked()) << control.Errors();
  const TempFolder kept;
  const ReservedPort otherPort;
  std::optional<ServerProcess> thieves, owners;
  const std::string token = Token("42", "Ann");
  TestPlayer* ann = nullptr;
  ASSERT_NO_FATAL_FAILURE(ann = &AnnAtTheOwners(kept, thieves, owners, otherPort, token));
  {
    TestPlayer thief(workerPort_.Text(), "WorkerThread1");
    ASSERT_EQ(thief.Login("Ann", {{"worldId", "7"}, {"password", token}})["result"], "failed");
  }

  thieves->Signal(SIGKILL);
  (void)thieves->Wait();
  StartThieves(thieves, kept);
  ASSERT_TRUE(thieves->WaitUntilLinked() && AwaitServers(3)) << thieves->Errors();
  ExpectTheTokenStaysAnns(*ann, *owners, token);
}

// A worker killed while its claim of a replayed token is out has no word of the cluster on it when
// it starts anew: told as its own, the token would be taken from the worker that admitted it first.
// Its record is written anew at that admission, as the tokens that it held before have expired.
TEST_F(TrustTest, AWorkerKilledWhileItAsksAboutATokenClaimsItNotWhenItStartsAnew) {
  ServerProcess control(Control());
  ASSERT_TRUE(control.WaitUntilLinked()) << control.Errors();
  const TempFolder kept;
  const auto spent = std::chrono::system_clock::now() + 10s - play_token::kSkew;
  std::string before = "outcomes";
  for (int i = 0; i < 1100; ++i) {
    before += fmt::format(
        "\nold{0} lumiko/old{0} {1}", i,
        std::chrono::duration_cast<std::chrono::seconds>(spent.time_since_epoch()).count());
  }
  std::filesystem::create_directories(kept.Path() / "ruz");
  WriteFile(kept.Path() / "ruz/admitted.tokens", before + "\n");
  const ReservedPort otherPort;
  std::optional<ServerProcess> thieves, owners;
  const std::string token = Token("42", "Ann");
  TestPlayer* ann = nullptr;
  ASSERT_NO_FATAL_FAILURE(ann = &AnnAtTheOwners(kept, thieves, owners, otherPort, token));

  std::this_thread::sleep_until(spent + play_token::kSkew + 1s);
  // The control server answers nothing meanwhile.
  control.Signal(SIGSTOP);
  {
    TestPlayer thief(workerPort_.Text(), "WorkerThread1");
    thief.SendPacket(kLogin, {{"username", "Ann"}, {"worldId", "7"}, {"password", token}});
    EXPECT_FALSE(RunUntil([&] { return LoginAnswers(thief) > 0; }, 1s));
    thieves->Signal(SIGKILL);
    (void)thieves->Wait();
  }
  control.Signal(SIGCONT);
  StartThieves(thieves, kept);
  ASSERT_TRUE(thieves->WaitUntilLinked() && AwaitServers(3)) << thieves->Errors();
  ExpectTheTokenStaysAnns(*ann, *owners, token);
}

// The tokens that a worker of the earlier build kept, which say nothing of the cluster's word, are
// still told as its own when it starts anew as this build.
TEST_F(TrustTest, TheTokensKeptByAWorkerOfTheEarlierBuildAreStillItsOwnWhenItStartsAnew) {
  ServerProcess control(Control());
  ASSERT_TRUE(control.WaitUntilLinked()) << control.Errors();
  const std::string token = Token("42", "Ann");
  play_token::Verifier verifier;
  ASSERT_TRUE(verifier.AddKey("lumiko", lumiko_.PublicKeyPem()));
  const auto ann = verifier.Verify(token, std::chrono::system_clock::now());
  ASSERT_TRUE(ann) << ann.Message();
  const TempFolder kept;
  std::filesystem::create_directories(kept.Path() / "ruz");
  WriteFile(kept.Path() / "ruz/admitted.tokens",
            fmt::format(
                "{0} lumiko/{0} {1}\n", ann->tokenId,
                std::chrono::duration_cast<std::chrono::seconds>(ann->expiresAt.time_since_epoch())
                    .count()));
  const ReservedPort otherPort;
  ServerProcess owners(Worker(workerPort_), std::map<std::string, std::string>{}, std::nullopt,
                       kept.Path().string());
  ServerProcess thieves(Worker(otherPort));
  ASSERT_TRUE(owners.WaitUntilLinked() && thieves.WaitUntilLinked());
  ASSERT_TRUE(AwaitServers(3));
  // A worker that tells of tokens was linked before, so the control server waits for the others.
  TestPlayer thief(otherPort.Text(), "WorkerThread1");
  thief.SendPacket(kLogin, {{"username", "Ann"}, {"worldId", "7"}, {"password", token}});
  const Value answer = AwaitLoginAnswer(thief);
  EXPECT_EQ(answer["errmsg"], ruz::NetServerHandler::kUsedElsewhere) << answer << control.Errors();
}

// A worker that linked anew told a control server that had started anew of the tokens that it was
// still asking about as well as of those that it had admitted: a token that one worker had admitted
// before the restart, replayed at another while the control server was away, became the other's
// if that one linked first, and was admitted there too.
TEST_F(TrustTest, ATokenReplayedWhileTheControlServerIsAwayIsRefusedOnceItIsBack) {
  TestPlayer* ann = nullptr;
  ASSERT_NO_FATAL_FAILURE(ann = &AnnInTheCluster({.keepsData = true}));

  // The owner's worker links back a little after the thief's.
  owners_->Signal(SIGSTOP);
  KillControl();
  TestPlayer& thief = ReplayAnnsToken(thievesPort_.Text());
  // Whoever comes meanwhile with a token of his own is let in once the control server is back.
  TestPlayer& bob = players_.emplace_back(thievesPort_.Text(), "WorkerThread2");
  bob.SendPacket(kLogin, {{"username", "Bob"}, {"worldId", "8"}, {"password", Token("5", "Bob")}});
  StartControl(/*keepsData=*/true);
  (void)RunUntil([] { return false; }, 2s);
  owners_->Signal(SIGCONT);
  ASSERT_NO_FATAL_FAILURE(ExpectTheThiefRefusedOrTakenBack(thief, *ann));
  ASSERT_TRUE(RunUntil([&] { return LoginAnswers(bob) > 0; }));
  EXPECT_EQ(bob.AwaitPacket(kLogin)["result"], "ok");
}

// A control server that started anew without its data folder knew of no server to wait for, and
// answered at once: a token that one worker had admitted, replayed at another that linked back
// first, was granted there too, and was in at both.
TEST_F(TrustTest, ATokenIsRefusedAtAnotherWorkerWhenTheControlServerStartsAnewWithoutItsData) {
  TestPlayer* ann = nullptr;
  ASSERT_NO_FATAL_FAILURE(ann = &AnnInTheCluster({}));

  // The owner's worker links back only after the thief's.
  ASSERT_NO_FATAL_FAILURE(RestartTheControlServerWhileTheOwnersPause(/*keepsData=*/false));
  TestPlayer& thief = ReplayAnnsToken(thievesPort_.Text());
  (void)RunUntil([] { return false; }, 2s);
  owners_->Signal(SIGCONT);
  ASSERT_NO_FATAL_FAILURE(ExpectTheThiefRefusedOrTakenBack(thief, *ann));
  // Whoever comes with a token of his own is let in as soon as claims are answered again.
  TestPlayer& bob = players_.emplace_back(thievesPort_.Text(), "WorkerThread2");
  EXPECT_EQ(bob.Login("Bob", {{"worldId", "8"}, {"password", Token("5", "Bob")}})["result"], "ok");
}

// In the usual layout the control server is a worker too. Started anew without its data folder,
// it answered the claims of its own fresh worker before any server said that it had been linked
// before: a token that another worker had admitted, replayed there in the seconds before that
// worker linked back, was granted, and was in at both.
TEST_F(TrustTest, ATokenIsRefusedAtTheControlServersOwnWorkerWhenItStartsAnewWithoutItsData) {
  const std::string both = text::ReplaceAll(Control(), R"(isWorkerServer="false" threadCount="0")",
                                            R"(threadCount="1")");
  TestPlayer* ann = nullptr;
  ASSERT_NO_FATAL_FAILURE(ann = &AnnInTheCluster({.control = both, .withThieves = false}));

  owners_->Signal(SIGSTOP);
  KillControl();
  StartControl(/*keepsData=*/false, both);
  ASSERT_TRUE(controlServer_->WaitUntilLinked()) << controlServer_->Errors();
  TestPlayer& thief = ReplayAnnsToken(control_.Text());
  (void)RunUntil([] { return false; }, 2s);
  owners_->Signal(SIGCONT);
  ASSERT_NO_FATAL_FAILURE(ExpectTheThiefRefusedOrTakenBack(thief, *ann));
  TestPlayer& bob = players_.emplace_back(control_.Text(), "WorkerThread1");
  EXPECT_EQ(bob.Login("Bob", {{"worldId", "8"}, {"password", Token("5", "Bob")}})["result"], "ok");
}

// Started anew a second time before a server that it awaited was back, the control server
// waited only for those that had come back in between, and granted a token that the missing
// one had admitted.
TEST_F(TrustTest, ATokenIsRefusedAtAnotherWorkerWhenTheControlServerStartsAnewTwiceInARow) {
  TestPlayer* ann = nullptr;
  ASSERT_NO_FATAL_FAILURE(ann = &AnnInTheCluster({.keepsData = true}));

  // The owner's worker is away through the first start, and links back a little after the
  // thieves' at the second.
  ASSERT_NO_FATAL_FAILURE(RestartTheControlServerWhileTheOwnersPause(/*keepsData=*/true));
  KillControl();
  StartControl(/*keepsData=*/true);
  TestPlayer& thief = ReplayAnnsToken(thievesPort_.Text());
  (void)RunUntil([] { return false; }, 3s);
  owners_->Signal(SIGCONT);
  ASSERT_NO_FATAL_FAILURE(ExpectTheThiefRefusedOrTakenBack(thief, *ann));
}

// A server that comes back later than a restarted control server waits for it finds the tokens
// that it admitted granted meanwhile to others: the player let in by one of them at another
// worker was in at both for good.
TEST_F(TrustTest, ATokenGrantedWhileItsWorkerWasAwayTooLongIsTakenBackWhenItComesBack) {
  TestPlayer* ann = nullptr;
  ASSERT_NO_FATAL_FAILURE(ann = &AnnInTheCluster({.keepsData = true}));

  ASSERT_NO_FATAL_FAILURE(RestartTheControlServerWhileTheOwnersPause(/*keepsData=*/true));
  TestPlayer* thief = nullptr;
  ASSERT_NO_FATAL_FAILURE(thief = &ThiefLetInPastTheWait());
  owners_->Signal(SIGCONT);
  EXPECT_TRUE(RunUntil([&] { return thief->IsClosed(); }, 30s)) << thieves_->Errors();
  EXPECT_FALSE(ann->IsClosed());
}

// A token that a control server's second start granted to one worker while the worker that had
// admitted it first was away, and that both reported to its third start, stayed at both: the third
// start could not tell which was first, and took it from neither.
TEST_F(TrustTest, ATokenThatTwoWorkersReportToAThirdStartIsTakenFromTheLaterGrant) {
  TestPlayer* ann = nullptr;
  ASSERT_NO_FATAL_FAILURE(ann = &AnnInTheCluster({}));

  // The owners' worker is away through the whole second start, which loses what the first knew and
  // grants the token to the thieves' once its wait for the servers is over.
  ASSERT_NO_FATAL_FAILURE(RestartTheControlServerWhileTheOwnersPause(/*keepsData=*/false));
  TestPlayer& thief = ReplayAnnsToken(thievesPort_.Text());
  ASSERT_TRUE(RunUntil([&] { return LoginAnswers(thief) > 0; }, 60s)) << thieves_->Errors();
  ASSERT_EQ(thief.AwaitPacket(kLogin)["result"], "ok") << controlServer_->Errors();

  // The thieves' worker reports it first, so that the later to report is the first to have it.
  KillControl();
  StartControl(/*keepsData=*/false);
  ASSERT_TRUE(controlServer_->WaitUntilLinked() && AwaitServers(2)) << controlServer_->Errors();
  (void)RunUntil([] { return false; }, 1s);
  owners_->Signal(SIGCONT);
  EXPECT_TRUE(RunUntil([&] { return thief.IsClosed(); }, 60s)) << controlServer_->Errors();
  EXPECT_FALSE(ann->IsClosed());
  EXPECT_EQ(ann->Login("Ann", {{"worldId", "7"}, {"password", annsToken_}})["result"], "ok");
}

// Ann's grant came from a start of the control server whose clock was an hour ahead of the next
// start's, which granted her token to the thieves' worker while hers was down. Her worker, started
// anew with its data, reported the grant's time, which looked the later of the two: the token was
// taken back from her worker, though the thieves' admission came second, and the thief stayed.
TEST_F(TrustTest, ATokenGrantedAtAStartOfTheControlServerIsTakenBackWhateverAnEarlierStartsClock) {
  ASSERT_NO_FATAL_FAILURE(AnnInTheCluster({.keepsData = true}));
  TestPlayer* thief = nullptr;
  ASSERT_NO_FATAL_FAILURE(thief = &ThiefLetInAfterAnEarlierStartsClockRanAhead());

  StartOwners();
  ASSERT_TRUE(owners_->WaitUntilLinked()) << owners_->Errors();
  EXPECT_TRUE(RunUntil([&] { return thief->IsClosed(); }, 30s)) << controlServer_->Errors();
}

// As above, but the thieves' link to the control server was down when the owners' worker came
// back, so that nobody was told to give the token back, and it was the owners' from then on, as
// granted by the start whose clock ran ahead. Told of it again by the thieves' worker once that
// link was back, the control server weighed the two grants by their times: it took the token back
// from the owners' worker, and the thief stayed.
TEST_F(TrustTest, ATokenTakenBackFromAWorkerThatWasCutOffIsTakenBackAgainWhenItIsBack) {
  Link link(control_.Number());
  ASSERT_NO_FATAL_FAILURE(AnnInTheCluster({.keepsData = true, .thievesControl = link.Port()}));
  TestPlayer* thief = nullptr;
  ASSERT_NO_FATAL_FAILURE(thief = &ThiefLetInAfterAnEarlierStartsClockRanAhead());

  link.Cut();
  ASSERT_TRUE(AwaitServers(1)) << controlServer_->Errors();
  StartOwners();
  ASSERT_TRUE(owners_->WaitUntilLinked() && AwaitServers(2)) << owners_->Errors();
  // Until the owners' worker has said what it holds.
  (void)RunUntil([] { return false; }, 1s);
  link.Heal();
  EXPECT_TRUE(RunUntil([&] { return thief->IsClosed(); }, 40s)) << controlServer_->Errors();
}

// A login with a fresh token while the control server restarts waits for its claim to be answered.
// The time that it waited counted the control server's time away and the worker's 10 s before it
// linked again too, so where the control server then held claims for 20 s (it had started anew
// without its data folder, and heard from the worker that it was linked before) the login was
// refused as unanswered.
TEST_F(TrustTest, ALoginDuringARestartOfTheControlServerIsAnsweredOnceClaimsAreAnsweredAgain) {
  std::optional<ServerProcess> control(std::in_place, Control());
  ASSERT_TRUE(control->WaitUntilLinked()) << control->Errors();
  ServerProcess worker(Worker(workerPort_));
  ASSERT_TRUE(worker.WaitUntilLinked());
  ASSERT_TRUE(AwaitServers(2));

  control->Signal(SIGKILL);
  (void)control->Wait();
  TestPlayer& bob = players_.emplace_back(workerPort_.Text(), "WorkerThread1");
  bob.SendPacket(kLogin, {{"username", "Bob"}, {"worldId", "8"}, {"password", Token("5", "Bob")}});
  // Away long enough that its hold ends past the worker's whole wait, counted from the login.
  (void)RunUntil([] { return false; }, 30s);
  control.emplace(Control());
  ASSERT_TRUE(RunUntil([&] { return LoginAnswers(bob) > 0; }, 60s)) << worker.Errors();
  const Value answer = bob.AwaitPacket(kLogin);
  EXPECT_EQ(answer["result"], "ok") << answer << worker.Errors();
}

// Two teachers had been told the way to their lessons, the first opening his in the first state
// and the second in the other, when the control server was killed; their logins waited at the
// worker for the claims of their tokens. The control server started anew knows of neither copy,
// and sends the pupils who ask meanwhile where it would open them, the second room's first: to the
// other states. Each teacher's copy then merges into his pupils', and he follows, with a fresh
// token, as his client does: each lesson ends as one copy, where its pupils see their teacher.
TEST_F(TrustTest, PupilsFindTheirTeacherWhenTheControlServerStartsAnewBeforeHisLogin) {
  StartControl(/*keepsData=*/true);
  ASSERT_TRUE(controlServer_->WaitUntilLinked()) << controlServer_->Errors();
  workerServer_.emplace(Worker(workerPort_));
  ASSERT_TRUE(workerServer_->WaitUntilLinked()) << workerServer_->Errors();
  ASSERT_TRUE(AwaitServers(2));
  const std::vector<std::string> codes{"111111", "222222"};
  const auto claim = [&](std::size_t room) {
    return LessonClaim(std::to_string(1 + room), codes[room], /*employee=*/true, 30);
  };
  std::vector<std::string> claims;
  std::vector<Value> ways;
  for (std::size_t room = 0; room < codes.size(); ++room) {
    claims.push_back(claim(room));
    ways.push_back(AskTheWay(kLesson, codes[room], claims.back()));
  }
  ASSERT_NE(ways[0]["threadName"], ways[1]["threadName"]) << controlServer_->Errors();

  KillControl();
  const auto login = [&](const Value& way, std::size_t room, const std::string& token) {
    TestPlayer& teacher = players_.emplace_back(way["port"].TextOr(), way["threadName"].TextOr());
    teacher.SendPacket(kLogin, {{"username", "t" + std::to_string(1 + room)},
                                {"worldId", kLesson},
                                {"worldName", codes[room]},
                                {"worldKey", way["worldKey"]},
                                {"password", token}});
    return &teacher;
  };
  std::vector<TestPlayer*> teachers;
  for (std::size_t room = 0; room < codes.size(); ++room) {
    teachers.push_back(login(ways[room], room, claims[room]));
  }
  StartControl(/*keepsData=*/true);
  ASSERT_TRUE(controlServer_->WaitUntilLinked() && AwaitServers(2)) << controlServer_->Errors();
  std::vector<std::pair<Value, std::string>> pupils;
  for (int pupil = 0; pupil < 6; ++pupil) {
    const std::size_t room = (pupil + 1) % 2;
    const std::string token = LessonClaim(std::to_string(100 + pupil), codes[room], false, 30);
    pupils.emplace_back(AskTheWay(kLesson, codes[room], token), token);
  }
  std::vector<std::string> lessons;
  for (std::size_t room = 0; room < codes.size(); ++room) {
    TestPlayer* teacher = teachers[room];
    for (int moves = 0;; ++moves) {
      ASSERT_LT(moves, 3) << controlServer_->Errors();
      ASSERT_TRUE(RunUntil([&] { return LoginAnswers(*teacher) > 0; }, 60s))
          << workerServer_->Errors();
      const Value answer = teacher->AwaitPacket(kLogin);
      ASSERT_EQ(answer["result"], "ok") << answer << controlServer_->Errors();
      teacher->SendPacket(kEntityInfo, At(1, 1));
      teacher->Sync();
      const auto moved = [&] {
        return std::ranges::find_if(teacher->inbox,
                                    [](const Value& msg) { return msg["id"] == kWorldServer; });
      };
      if (!RunUntil([&] { return moved() != teacher->inbox.end(); }, 3s)) {
        lessons.push_back(answer["worldKey"].TextOr());
        break;
      }
      teacher = login(*moved(), room, claim(room));
    }
  }
  for (std::size_t pupil = 0; pupil < pupils.size(); ++pupil) {
    const std::size_t room = (pupil + 1) % 2;
    const auto& [way, token] = pupils[pupil];
    TestPlayer& joined = JoinAt(way, fmt::format("p{}", 100 + pupil), kLesson, codes[room], token);
    EXPECT_EQ(joined.WorldKey(), lessons[room]) << "pupil " << pupil << controlServer_->Errors();
    EXPECT_THAT(joined.TakePlayerList(), Contains("u" + std::to_string(1 + room)))
        << "pupil " << pupil;
  }
}

// The control server's way told anyone whether a lesson ran under a code: asked for
// the lesson's world under the right code it named the teacher's copy, under another a copy that
// would open, at 2,000 answers a second; and a user who then entered the room by that code got in.
TEST_F(TrustTest, TheWayTellsNoOutsiderWhetherALessonRunsUnderACode) {
  ASSERT_NO_FATAL_FAILURE(StartControlAndWorker());
  const std::string teacherClaim = LessonClaim("1", kCode, /*employee=*/true);
  const Value way = AskTheWay(kLesson, kCode, teacherClaim);
  TestPlayer& teacher = JoinAt(way, "王老师", kLesson, kCode, teacherClaim);
  ASSERT_FALSE(teacher.WorldKey().empty());
  // Until the control server has the worker's report of the lesson.
  (void)RunUntil([] { return false; }, 1s);

  constexpr std::string_view kOther = "654321";
  const std::map<std::string, std::string> outsiders{
      {"no token", ""},
      {"a token of his own", Token("66", "Mallory")},
      {"another room's claim", LessonClaim("67", kOther)},
  };
  int asked = 0;
  for (const auto& [who, token] : outsiders) {
    // A code that nobody has asked for yet.
    const std::string other = std::to_string(700000 + ++asked);
    const auto key = [&](const Value& answer) {
      return fmt::format("{}:{}/{}", answer["port"].TextOr(), answer["threadName"].TextOr(),
                         text::ReplaceAll(answer["worldKey"].TextOr(), kCode, other));
    };
    const Value right = AskTheWay(kLesson, kCode, token);
    // The copy's key is no secret: it is made of the world's id and code.
    TestPeer byKey(control_.Text(), "403");
    Record question = Question(kLesson, kCode, token);
    question.Set("worldKey", teacher.WorldKey());
    byKey.Send(question);
    EXPECT_EQ(key(byKey.AwaitPacket(kWorldServer)), key(right)) << who << ", asked by the key";
    const Value wrong = AskTheWay(kLesson, other, token);
    EXPECT_EQ(key(right), key(wrong)) << who << " tells a live code from another";
  }
  // The room's own are sent to their teacher.
  EXPECT_EQ(AskTheWay(kLesson, kCode, LessonClaim("100"))["worldKey"].TextOr(), teacher.WorldKey());
}

// A worker told anyone with a token of his own whether a lesson ran under a code: a
// login to the lesson's world elsewhere in the cluster was sent to the lesson's copy, one in its
// state was refused as not of the lesson, and one under another code was let in, as fast as the
// service signs tokens.
TEST_F(TrustTest, AWorkerTellsNoOutsiderWhetherALessonRunsUnderACode) {
  ASSERT_NO_FATAL_FAILURE(StartControlAndWorker());
  const std::string teacherClaim = LessonClaim("1", kCode, /*employee=*/true);
  const Value way = AskTheWay(kLesson, kCode, teacherClaim);
  TestPlayer& teacher = JoinAt(way, "王老师", kLesson, kCode, teacherClaim);
  ASSERT_FALSE(teacher.WorldKey().empty());
  const std::string other =
      way["threadName"].TextOr() == "WorkerThread1" ? "WorkerThread2" : "WorkerThread1";
  // Until the other state has the server list with the lesson in it.
  (void)RunUntil([] { return false; }, 3s);

  // Mallory, with a fresh token of her own for each try, in the state where the lesson is not.
  const auto login = [&](std::string_view state, std::string_view code) {
    TestPlayer& mallory = players_.emplace_back(workerPort_.Text(), state);
    mallory.SendPacket(kLogin, {{"username", "Mallory"},
                                {"worldId", kLesson},
                                {"worldName", code},
                                {"password", Token("66", "Mallory")}});
    return mallory.Await(
        [](const Value& msg) { return msg["id"] == kLogin || msg["id"] == kWorldServer; });
  };
  const Value sent = login(other, kCode);
  EXPECT_NE(sent["worldKey"], teacher.WorldKey()) << "Mallory is sent to the lesson";
  EXPECT_EQ(sent["errmsg"], ruz::NetServerHandler::kNotOfTheLesson) << sent;
  // The same code again tells her nothing new, and is answered alike.
  EXPECT_EQ(login(way["threadName"].TextOr(), kCode)["errmsg"],
            ruz::NetServerHandler::kNotOfTheLesson);
  for (int code = 700002; code <= 700005; ++code) {
    EXPECT_EQ(login(way["threadName"].TextOr(), std::to_string(code))["result"], "ok") << code;
  }
  // Five codes tried, as many as the room's entrance lets go by, she waits before any further one
  // is looked at for her, so that she cannot tell a live code from another.
  const Value held = login(other, "700001");
  EXPECT_EQ(held["result"], "failed") << held;
  EXPECT_TRUE(text::Contains(held["errmsg"].TextOr(), "too many logins under codes")) << held;
  // The room's people are not held back by her.
  TestPlayer& pupil = players_.emplace_back(way["port"].TextOr(), way["threadName"].TextOr());
  EXPECT_EQ(pupil.Login("pupil", {{"worldId", kLesson},
                                  {"worldName", kCode},
                                  {"worldKey", teacher.WorldKey()},
                                  {"password", LessonClaim("100")}})["result"],
            "ok");
}

// A login with a fresh token holds the link's time to log in while the control server is asked
// about the token; refused after the answer (not of the lesson, too many codes), the link stayed
// open for good, one fresh token for each.
TEST_F(TrustTest, ALinkRefusedAfterItsTokenWasAskedAboutIsClosedInTime) {
  ASSERT_NO_FATAL_FAILURE(StartControlAndWorker());
  const std::string teacherClaim = LessonClaim("1", kCode, /*employee=*/true);
  const Value way = AskTheWay(kLesson, kCode, teacherClaim);
  ASSERT_FALSE(JoinAt(way, "t1", kLesson, kCode, teacherClaim).WorldKey().empty());

  TestPlayer& mallory = players_.emplace_back(way["port"].TextOr(), way["threadName"].TextOr());
  const auto opened = std::chrono::steady_clock::now();
  EXPECT_EQ(mallory.Login("Mallory", {{"worldId", kLesson},
                                      {"worldName", kCode},
                                      {"password", Token("66", "Mallory")}})["errmsg"],
            ruz::NetServerHandler::kNotOfTheLesson);
  EXPECT_TRUE(RunUntil([&] { return mallory.IsClosed(); }, 15s));
  EXPECT_LT(std::chrono::steady_clock::now() - opened, 13s);
}

// A worker counted only the logins that it refused as not of a lesson: under a code where no
// lesson ran a user with a token of his own was let in at once, again and again on one link, so
// that the one refusal told him which code was live; and once he was refused too often, he was
// held out of every world, though no ordinary one tells him anything of a lesson.
TEST_F(TrustTest, AWorkerCountsEveryCodeThatAUserTriesAndHoldsHimOutOfNoOrdinaryWorld) {
  ASSERT_NO_FATAL_FAILURE(StartControlAndWorker());
  const std::string teacherClaim = LessonClaim("1", kCode, /*employee=*/true);
  const Value way = AskTheWay(kLesson, kCode, teacherClaim);
  TestPlayer& teacher = JoinAt(way, "王老师", kLesson, kCode, teacherClaim);
  ASSERT_FALSE(teacher.WorldKey().empty());

  // Mallory, on one link with one token of her own, in the lesson's state.
  TestPlayer& mallory = players_.emplace_back(way["port"].TextOr(), way["threadName"].TextOr());
  const std::string token = Token("66", "Mallory");
  const auto login = [&](std::string_view worldId, std::string_view code) {
    return mallory.Login("Mallory",
                         {{"worldId", worldId}, {"worldName", code}, {"password", token}});
  };
  for (int code = 700001; code <= 700005; ++code) {
    EXPECT_EQ(login(kLesson, std::to_string(code))["result"], "ok") << code;
  }
  // Five codes tried, as many as the room's entrance lets go by: the live one is answered as any
  // other would be now.
  for (const std::string_view code : {kCode, std::string_view("700006")}) {
    const Value held = login(kLesson, code);
    EXPECT_EQ(held["result"], "failed") << code << " " << held;
    EXPECT_TRUE(text::Contains(held["errmsg"].TextOr(), "too many logins")) << code << " " << held;
  }
  // A world's own copy is nobody's lesson: she goes on playing there.
  EXPECT_EQ(login("1000", "1")["result"], "ok");
  EXPECT_EQ(login(kLesson, "1")["result"], "ok");
}

// Every login to a named copy counted as a try, also the same copy again: a player of a game's
// room (the tag game's "room7") whose link came back six times in a minute, each time with a
// fresh token as the client asks for one, was refused his own room and left the world.
TEST_F(TrustTest, APlayerWhoseLinkComesBackIsLetIntoHisOwnCopyAndOnlyNewNamesCount) {
  ASSERT_NO_FATAL_FAILURE(StartControlAndWorker());
  const Value way = AskTheWay("3", "room7", Token("77", "小鼠"));
  const auto login = [&](std::string_view name) {
    TestPlayer& link = players_.emplace_back(way["port"].TextOr(), way["threadName"].TextOr());
    return link.Login("小鼠",
                      {{"worldId", "3"}, {"worldName", name}, {"password", Token("77", "小鼠")}});
  };
  for (int again = 0; again < 8; ++again) {
    const Value answer = login("room7");
    EXPECT_EQ(answer["result"], "ok") << again << " " << answer;
  }
  // Each name that he has not tried yet still counts: four more are free, the fifth waits.
  for (const std::string_view name : {"room8", "room9", "room10", "room11"}) {
    EXPECT_EQ(login(name)["result"], "ok") << name;
  }
  const Value held = login("room12");
  EXPECT_TRUE(text::Contains(held["errmsg"].TextOr(), "too many logins")) << held;
  // Held for new names, he still comes back to the rooms that he has been in.
  EXPECT_EQ(login("room7")["result"], "ok");
  EXPECT_EQ(login("room9")["result"], "ok");
}

// The tries were counted by user alone, and the education service makes visitors at will: eleven
// of them from one address tried five codes each, all answered at once.
TEST_F(TrustTest, UsersMadeAtWillBringTheirAddressNoMoreFreeCodes) {
  ASSERT_NO_FATAL_FAILURE(StartControlAndWorker());
  const Value way = AskTheWay(kLesson, "1", Token("80", "v80"));
  const auto login = [&](int user, std::string_view worldId, const std::string& name) {
    TestPlayer& link = players_.emplace_back(way["port"].TextOr(), way["threadName"].TextOr());
    const std::string id = std::to_string(1000 + user);
    return link.Login(
        "v" + id, {{"worldId", worldId}, {"worldName", name}, {"password", Token(id, "v" + id)}});
  };
  // A school's class behind one address goes into one game's room: one name for the address.
  for (int pupil = 0; pupil < 60; ++pupil) {
    ASSERT_EQ(login(pupil, "3", "room7")["result"], "ok") << pupil;
  }
  // Forty-nine codes more, each visitor within his own five, are as many as a school's classes
  // try in a quarter of an hour; the next visitor waits.
  for (int tried = 0; tried < 49; ++tried) {
    ASSERT_EQ(login(100 + tried / 5, kLesson, std::to_string(700000 + tried))["result"], "ok")
        << tried;
  }
  const Value held = login(200, kLesson, "700049");
  EXPECT_TRUE(text::Contains(held["errmsg"].TextOr(), "too many logins")) << held;
}

// A server alone needs nobody to give it a secret: it makes one at its first start, for its owner
// alone, and keeps it; one whose named secret cannot be had does not start.
TEST_F(TrustTest, AServerMakesTheClustersSecretAtItsFirstStartAndKeepsIt) {
  const TempFolder data;
  const std::string alone = fmt::format(R"(<RorudodIradUvudod>
  <Server listenIp="127.0.0.1" threadCount="1">
    <ControlServer innerIp="127.0.0.1" innerPort="{0}" outerIp="127.0.0.1" outerPort="{0}"/>
    <WorkerServer innerIp="127.0.0.1" innerPort="{0}" outerIp="127.0.0.1" outerPort="{0}"/>
  </Server>
  <PublicFile filename="Mod/DivivurOravEroruvAra/Brindlemoor/Server/OtherClientHandler"/>
</RorudodIradUvudod>)",
                                        control_.Text());
  std::string secret;
  for (int start = 0; start < 2; ++start) {
    ServerProcess server(alone, {}, std::nullopt, data.Path().string());
    ASSERT_TRUE(server.WaitUntilLinked()) << server.Errors();
    const std::filesystem::path file = data.Path() / "ruz/cluster.secret";
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    if (start == 0) secret = std::string(text::Trim(ReadFile(file)));
    EXPECT_EQ(std::string(text::Trim(ReadFile(file))), secret);
    EXPECT_FALSE(text::Contains(server.Errors(), secret));
    EXPECT_EQ(text::Contains(server.Errors(), "cluster secret: made"), start == 0);
    ASSERT_TRUE(AwaitServers(1));
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
  }
  const std::string missing = text::ReplaceAll(
      alone, R"(threadCount="1">)", R"(threadCount="1" clusterSecretFile="/dev/null/secret">)");
  ServerProcess refused(missing, {}, std::nullopt, data.Path().string());
  EXPECT_EQ(refused.Wait(), 1);
  EXPECT_TRUE(text::Contains(refused.Errors(), "the cluster's secret cannot be"))
      << refused.Errors();
}

}  // namespace
}  // namespace tovimar::test

#include <chrono>
#include <deque>
#include <string>

#include "engine/data/PlayToken.h"
#include "tests/journeys/server/ServerProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/server/ServerTest.h"
#include "tests/support/server/TestPlayer.h"

namespace tovimar::test {
namespace {

using namespace packet;
using testing::Contains;

constexpr std::string_view kLesson = "52011", kCode = "123456";

/// A control server and a worker of two states, both with the education service's key, on
/// loopback addresses, as separate programs: what an outsider meets.
class TrustTest : public RuntimeTest {
 protected:
  TrustTest() : lumiko_(*play_token::Signer::OpenOrCreate(keys_.Path(), "lumiko")) {
    WriteFile(keys_.Path() / "lumiko.pub", lumiko_.PublicKeyPem());
  }

  std::string Key() const { return (keys_.Path() / "lumiko.pub").string(); }

  std::string Control() const {
    return fmt::format(R"(<RorudodIradUvudod>
  <Server listenIp="127.0.0.1" isWorkerServer="false" threadCount="0">
    <ControlServer innerIp="127.0.0.1" innerPort="{0}" outerIp="127.0.0.1" outerPort="{0}"/>
    <WorkerServer innerIp="127.0.0.1" innerPort="{0}" outerIp="127.0.0.1" outerPort="{0}"/>
  </Server>
  <PublicFile filename="Mod/DivivurOravEroruvAra/Brindlemoor/Server/OtherClientHandler"/>
  <PlayToken lumikoKey="{1}"/>
</RorudodIradUvudod>)",
                       control_.Text(), Key());
  }

  std::string Worker(const ReservedPort& port) const {
    return fmt::format(R"(<RorudodIradUvudod>
  <Server listenIp="127.0.0.1" isControlServer="false" threadCount="2"
          threadMaxClientCount="100">
    <ControlServer innerIp="127.0.0.1" innerPort="{0}"/>
    <WorkerServer innerIp="127.0.0.1" innerPort="{1}" outerIp="127.0.0.1" outerPort="{1}"/>
  </Server>
  <PlayToken lumikoKey="{2}"/>
</RorudodIradUvudod>)",
                       control_.Text(), port.Text(), Key());
  }

  bool AwaitServers(std::size_t count) {
    TestPeer admin(control_.Text(), "501");
    return RunUntil([&] {
      admin.Send(Record{{"action", "AvailableServers"}});
      return admin.AwaitAction("AvailableServers").Items().size() == count;
    });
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

  /// Asks the way with a token, and logs in where it says with the same token.
  TestPlayer& Join(const std::string& worldId, const std::string& worldName,
                   const std::string& userId, const std::string& name, bool employee = false) {
    const std::string token = Token(userId, name, employee);
    const Value way = AskTheWay(worldId, worldName, token);
    EXPECT_FALSE(way["ip"].IsNil()) << name << " is told that there is no room";
    TestPlayer& player = players_.emplace_back(way["port"].TextOr(), way["threadName"].TextOr());
    player.Join(name, {{"worldId", worldId},
                       {"worldName", worldName},
                       {"worldKey", way["worldKey"]},
                       {"password", token}});
    EXPECT_EQ(player.WorldKey(), way["worldKey"].TextOr()) << name;
    return player;
  }

  const TempFolder keys_;
  const play_token::Signer lumiko_;
  const ReservedPort control_, workerPort_;
  std::deque<TestPlayer> players_;
};

// Issue 49, 1: 250 questions for a lesson's world from a peer that never logged in reserved the
// teacher's copy full, and 1,000 for other worlds filled every state.
TEST_F(TrustTest, AStrangerWhoAsksTheWayAgainAndAgainNeitherSplitsALessonNorLocksThePupilsOut) {
  ServerProcess control(Control());
  ASSERT_TRUE(control.WaitUntilLinked()) << control.Errors();
  ServerProcess worker(Worker(workerPort_));
  ASSERT_TRUE(worker.WaitUntilLinked()) << worker.Errors();
  ASSERT_TRUE(AwaitServers(2));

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
    EXPECT_EQ(joined.WorldKey(), teacher.WorldKey()) << control.Errors();
    EXPECT_THAT(joined.TakePlayerList(), Contains("王老师"));
  }
  // And a world that nobody plays yet still has room.
  EXPECT_FALSE(Join("8", "1", "200", "Ann").WorldKey().empty());
  EXPECT_TRUE(text::Contains(control.Errors(), "without a play token that checks"))
      << control.Errors();
}

}  // namespace
}  // namespace tovimar::test

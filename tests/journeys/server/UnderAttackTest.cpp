#include <deque>

#include "engine/fs/Compression.h"
#include "tests/support/server/HonestCrowd.h"
#include "tests/support/server/ServerTest.h"
#include "tests/support/server/TestPlayer.h"

namespace tovimar::test {
namespace {

using namespace packet;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr std::string_view kState = "WorkerThread1";
/// Fifty honest players, the server's link to itself, and some room.
constexpr int kPerAddress = 120;
/// The crowd plays on until it has made more moves than this, about one of each.
constexpr std::size_t kSomeMoves = 50;
/// What the process may hold more at the end, for the log and the crowd's own records.
constexpr std::size_t kHeapSlack = std::size_t{6} << 20;

std::string Frame(const net::EncodedBody& body) {
  std::string frame;
  net::Envelope::Append(frame, kState, "402", body);
  return frame;
}

std::string Frame(const Value& body) { return Frame({body, {.enabled = false}}); }

/// A frame around a body that is given in its wire form.
std::string FrameOf(std::string_view bytes) {
  std::string frame = Frame(Value());
  frame.pop_back();  // The nil.
  return frame += bytes;
}

std::size_t Occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

/// Each test lets one peer misbehave while fifty others play in a world of their own: the
/// offender alone is cut, the others' moves all arrive within 20 ms, and memory comes back.
class UnderAttackTest : public ServerTest {
 protected:
  UnderAttackTest() {
    StartServer(fmt::format(R"(loginTimeout="2s" maxConnectionsPerIp="{}")", kPerAddress));
    crowd_.emplace(reserved_.Number(), std::string(kState));
    heap_ = HeapInUse();
  }

  void TearDown() override {
    // Long enough for some moves of each.
    EXPECT_TRUE(crowd_->AwaitMoves(kSomeMoves));
    const HonestCrowd::Report report = crowd_->Stop();
    EXPECT_EQ(report.cut, 0);
    EXPECT_EQ(report.lost, 0u);
    EXPECT_GT(report.moves, kSomeMoves);
    // How late the worst delivery came is a figure of the benchmark, which is built without
    // sanitizers and runs alone; here it is only shown.
    RecordProperty("worstDeliveryMs", static_cast<int>(report.worstMilliseconds));
    Settle();
    EXPECT_LT(HeapInUse(), heap_ + kHeapSlack);
  }

  /// Sends a ping, as every client does first.
  std::unique_ptr<RawSocket> Peer() const {
    auto socket = std::make_unique<RawSocket>(reserved_.Number());
    socket->SendFrame(Frame(Record{{"url", "ping"}}));
    return socket;
  }

  bool AllClosed(std::deque<std::unique_ptr<RawSocket>>& sockets) {
    return RunUntil([&] {
      return std::ranges::all_of(sockets, [](auto& socket) { return socket->IsClosedByPeer(); });
    });
  }

  std::optional<HonestCrowd> crowd_;
  std::size_t heap_ = 0;
};

TEST_F(UnderAttackTest, ConnectionsThatDoNotLogInAreClosedWithinTheLoginTime) {
  std::deque<std::unique_ptr<RawSocket>> silent;
  for (int i = 0; i < 40; ++i) {
    silent.push_back(i % 2 == 0 ? Peer() : std::make_unique<RawSocket>(reserved_.Number()));
  }
  TestPlayer player(port_, kState);
  player.Join("player");
  ASSERT_TRUE(AllClosed(silent));
  EXPECT_FALSE(player.IsClosed());
  EXPECT_EQ(player.Ask("ping"), Value(true));

  // Logging out starts the time again.
  player.SendPacket(kLogout);
  EXPECT_TRUE(RunUntil([&] { return player.IsClosed(); }));
}

TEST_F(UnderAttackTest, ConnectionsBeyondTheLimitOfAnAddressAreRefusedAtOnce) {
  std::deque<std::unique_ptr<RawSocket>> many;
  for (int i = 0; i < kPerAddress; ++i)
    many.push_back(std::make_unique<RawSocket>(reserved_.Number()));
  RawSocket refused(reserved_.Number());
  EXPECT_TRUE(RunUntil([&] { return refused.IsClosedByPeer(); }));
  // At once, not at the end of its login time: those that came before it still wait for theirs.
  EXPECT_FALSE(std::ranges::all_of(many, [](auto& socket) { return socket->IsClosedByPeer(); }));
  EXPECT_EQ(Occurrences(log_.Text(), "refusing further connections from 127.0.0.1"), 1u);

  ASSERT_TRUE(AllClosed(many));
  TestPlayer late(port_, kState);
  EXPECT_EQ(late.Login("late")["result"], Value("ok"));
}

TEST_F(UnderAttackTest, ADeflateBombIsCutOffAtTheSizeLimitOnTheNetworkSide) {
  const std::string zeros(std::size_t{64} << 20, '\0');
  const std::string deflated = compression::Deflate(zeros, 9);
  // The compressed form of a body: an extension of type 1 that holds the zlib stream.
  std::string body{'\xc9', 0, 0, 0, 0, '\x01'};
  for (int i = 0; i < 4; ++i) body[1 + i] = static_cast<char>(deflated.size() >> (24 - 8 * i));
  body += deflated;
  auto bomb = Peer();
  bomb->SendFrame(FrameOf(body));
  EXPECT_TRUE(RunUntil([&] { return bomb->IsClosedByPeer(); }));
  EXPECT_THAT(log_.Text(), HasSubstr("expands to more than"));
}

TEST_F(UnderAttackTest, AHugeNameIsRefusedWithoutBeingSentBack) {
  TestPlayer mallory(port_, kState);
  const Value answer = mallory.Login(std::string(1 << 20, 'x'));
  EXPECT_EQ(answer["result"], Value("failed"));
  EXPECT_TRUE(answer["username"].IsNil());
  EXPECT_LT(Frame(answer).size(), 200u);
  EXPECT_EQ(mallory.Login("mallory")["result"], Value("ok"));
}

TEST_F(UnderAttackTest, OnlyTheChosenSourceAnswersANewcomersBlockSync) {
  const Record syncing{{"options", Record{{"isSyncBlock", true}}}};
  TestPlayer source(port_, kState);
  source.Join("source", syncing);
  source.SendGeneral("SyncBlock",
                     Record{{"state", "SyncBlock_Finish"}, {"playerId", source.EntityId()}});
  TestPlayer forger(port_, kState);
  forger.Join("forger", syncing);
  TestPlayer newcomer(port_, kState);
  newcomer.Join("newcomer", syncing);
  newcomer.AwaitAction("SyncBlock");
  source.Take(kGeneral);
  const Value id = newcomer.EntityId();
  newcomer.SendGeneral("SyncBlock",
                       Record{{"state", "SyncBlock_RequestBlockIndexList"}, {"playerId", id}});
  EXPECT_EQ(source.AwaitAction("SyncBlock")["state"], Value("SyncBlock_RequestBlockIndexList"));

  const Record forged{{"id", kBlock}, {"blockIndex", 7}, {"blockId", 66}};
  forger.SendGeneral("SyncBlock", Record{{"state", "SyncBlock_ResponseBlockIndexList"},
                                         {"playerId", id},
                                         {"blockIndexList", List{7}}});
  forger.SendGeneral("SyncBlock", Record{{"state", "SyncBlock_ResponseSyncBlock"},
                                         {"playerId", id},
                                         {"blockList", List{forged}}});
  forger.Sync();
  source.SendGeneral("SyncBlock", Record{{"state", "SyncBlock_ResponseBlockIndexList"},
                                         {"playerId", id},
                                         {"blockIndexList", List{8}}});
  const Value answer = newcomer.AwaitAction("SyncBlock");
  EXPECT_EQ(answer["blockIndexList"], Value(List{8}));
  EXPECT_THAT(newcomer.Take(kGeneral, "SyncBlock"), IsEmpty());
}

/// Each applies its own write at once and then what the server relays, as a client does.
TEST_F(UnderAttackTest, TwoPlayersWhoWriteOneBlockAtOnceEndWithTheSameBlock) {
  const Record syncing{{"options", Record{{"isSyncBlock", true}}}};
  TestPlayer ann(port_, kState);
  ann.Join("ann", syncing);
  TestPlayer bob(port_, kState);
  bob.Join("bob", syncing);
  const auto write = [](TestPlayer& player, int blockId) {
    player.SendPacket(
        kMultiple,
        {{"action", "SyncBlock"},
         {"packets", List{Record{{"id", kBlock}, {"blockIndex", 5}, {"blockId", blockId}}}}});
  };
  // Relays come as a 109 "SyncBlock", what the server sends back as a plain 104.
  const auto last = [](TestPlayer& player, int own) {
    player.Sync();
    Value block = own;
    for (const Value& msg : std::exchange(player.inbox, {})) {
      const List blocks = msg["id"] == kMultiple ? msg["packets"].Items() : List{msg};
      for (const Value& packet : blocks) {
        if (packet["id"] == kBlock) block = packet["blockId"];
      }
    }
    return block;
  };
  for (int round = 0; round < 20; ++round) {
    write(ann, 2 * round);
    write(bob, 2 * round + 1);
    // When bob's ping comes back, the server has taken both writes.
    ann.Sync();
    const Value bobHas = last(bob, 2 * round + 1);
    EXPECT_EQ(last(ann, 2 * round), bobHas) << round;
  }
}

}  // namespace
}  // namespace tovimar::test

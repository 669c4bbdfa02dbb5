#include <deque>

#include "engine/fs/Compression.h"
#include "engine/net/Transport.h"
#include "engine/net/UdpPort.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/net/RawSocket.h"

namespace tovimar::net {
namespace {

using namespace std::string_literals;

/// The state "gl" and the file 7.
const std::string kToInbox = "\xA2gl\x07";

std::string AsExtension(const std::string& bytes) {
  const auto size = bytes.size();
  return "\xC8"s + static_cast<char>(size >> 8) + static_cast<char>(size & 0xFF) + '\x01' + bytes;
}

TEST(Wire, KeepsEveryKindOfDataAndCompressesOnlyLargeBodies) {
  const Value small =
      Record{{"index", 9'000'000'000'123}, {"x", -0.5},      {"no", false},    {"bytes", "\0\xff"s},
             {"tuple", List{1, {}, "世"}}, {"none", List{}}, {"map", Record{}}};
  const Value large = List(500, small);
  for (const Value& body : {small, large}) {
    EXPECT_EQ(*DecodeBody(EncodedBody(body, {}).Bytes(), {}), body);
  }
  EXPECT_LT(EncodedBody(large, {}).Bytes().size(), 1000u);
  EXPECT_GT(EncodedBody(large, {.enabled = false}).Bytes().size(), 20'000u);
  EXPECT_EQ(EncodedBody(Record{{"a", List{1, "\xff"}}}, {}).Bytes(),
            "\x81\xA1\x61\x92\x01\xC4\x01\xff");
  EXPECT_EQ(*DecodeBody("\x81\x05\xC3", {}), Value(Record{{"5", true}}));

  const EncodedBody whole(small, {});
  for (std::size_t size = 0; size < whole.Bytes().size(); ++size) {
    EXPECT_FALSE(DecodeBody(whole.Bytes().substr(0, size), {})) << size;
  }
}

/// The runtime calls itself, as the peer "server".
class TransportTest : public test::RuntimeTest {
 protected:
  TransportTest() {
    GetRuntime().RegisterFile("Inbox",
                              [this](const Message& message) { inbox_.push_back(message); });
    transport_.AddPublicFile("Inbox", 7);
  }

  SendResult Send(std::string_view address, const Value& body) {
    return transport_.SendAndWait(Address::Parse(address), transport_.Encode(body), 30s);
  }
  bool AwaitMessages(std::size_t count) {
    return RunUntil([&] { return inbox_.size() >= count; });
  }
  bool AwaitEnd(const std::string& peer) {
    return RunUntil([&] { return ended_.contains(peer); });
  }

  Transport& transport_ = Transport::Current();
  const std::uint16_t port_ = *transport_.Listen("127.0.0.1", "0");
  Subscription server_ = transport_.AddPeer("server", "127.0.0.1", std::to_string(port_));
  std::vector<Message> inbox_;
  /// How many messages had arrived when each link was reported as ended.
  std::map<std::string, std::size_t> ended_;
  Subscription events_ = transport_.OnEvent([this](const NetworkEvent& event) {
    if (event.code == NetworkEvent::Code::Disconnected) ended_[event.peer] = inbox_.size();
  });
};

TEST_F(TransportTest, OneLinkReachesPublicFilesInAnyStateAndStampsTheSender) {
  GetRuntime().StartState("Worker");
  GetRuntime().RegisterFile("Private", [](const Message&) { ADD_FAILURE(); });
  GetRuntime().RegisterFile("Echo", [](const Message& message) {
    Transport::Current().Send({"gl", message.peer, "7"},
                              List{State::Current().Name(), message.peer});
  });
  transport_.AddPublicFile("Echo", 8);

  EXPECT_EQ(transport_.Send(Address::Parse("server:Inbox"), 1), SendResult::Connecting);
  Send("server:Private", 2);
  Send("(Nowhere)server:Inbox", 3);
  Send("(Worker)server:Echo", Record{{"nid", "forged"}});
  ASSERT_TRUE(AwaitMessages(1));
  EXPECT_EQ(inbox_[0].peer, "server");
  EXPECT_EQ(inbox_[0].body, Value(List{"Worker", "~1"}));
  EXPECT_EQ(transport_.PeerIp("~1"), "127.0.0.1");
}

TEST_F(TransportTest, APeerThatCannotBeReachedTakesNothingAndIsNotReported) {
  const test::ReservedPort refusing;
  const auto absent = transport_.AddPeer("absent", "127.0.0.1", refusing.Text());
  EXPECT_NE(Send("absent:Inbox", 1), SendResult::Taken);
  EXPECT_EQ(Send("stranger:Inbox", 1), SendResult::UnknownPeer);
  Settle();
  EXPECT_TRUE(ended_.empty());
  EXPECT_FALSE(transport_.Listen("127.0.0.1", "0"));
}

TEST_F(TransportTest, AFloodArrivesWholeAndInOrderBeforeTheEndIsReported) {
  transport_.Configure({.mainQueueSize = 5});
  constexpr int kCount = 5000;
  for (int i = 0; i < kCount; ++i) Send("server:Inbox", List{i, std::string(500, 'x')});
  EXPECT_LT(State::Current().GetMailbox().Backlog(), 500u);
  transport_.Drop("server");

  ASSERT_TRUE(AwaitEnd("~1"));
  ASSERT_EQ(ended_["~1"], std::size_t{kCount});
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(inbox_[i].body.At(0), Value(i));
}

TEST_F(TransportTest, AMalformedFrameCostsOnlyItsSender) {
  Send("server:Inbox", 0);
  ASSERT_TRUE(AwaitMessages(1));
  const std::string bomb = compression::Deflate(std::string(9 << 20, '\0'));
  const std::string twice =
      AsExtension(compression::Deflate(AsExtension(compression::Deflate("\x01"))));
  for (const std::string& payload :
       {"\xC1"s, "\x90\x07\x01"s, kToInbox, kToInbox + "\x01\x01", kToInbox + "\x81\x90\x01",
        kToInbox + std::string(100'000, '\x91') + '\x01', kToInbox + "\xDD\x7f\xff\xff\xff",
        kToInbox + "\xDB\xff\xff\xff\xff", kToInbox + AsExtension(bomb),
        kToInbox + AsExtension("junk"), kToInbox + twice, std::string(5 << 20, 'x')}) {
    test::RawSocket peer(port_);
    peer.SendFrame(payload);
    peer.SendFrame(kToInbox + "\x02");
    ASSERT_TRUE(RunUntil([&] { return peer.IsClosedByPeer(); })) << payload.size();
  }
  Send("server:Inbox", 1);
  ASSERT_TRUE(AwaitMessages(2));
  EXPECT_EQ(inbox_[1].body, Value(1));
}

// A broadcast sends by way of each receiver's known link; one that is gone must not be used.
TEST_F(TransportTest, AKnownLinkGivesWayToThePeersNextLink) {
  KnownLink known;
  const auto send = [&](int number) {
    return transport_.Send(Address::Parse("server:Inbox"), transport_.Encode(number), known);
  };
  ASSERT_EQ(Send("server:Inbox", 1), SendResult::Taken);
  EXPECT_EQ(send(2), SendResult::Taken);
  // Dropped here: the next message calls anew.
  transport_.Drop("server");
  EXPECT_EQ(send(0), SendResult::Connecting);
  ASSERT_EQ(Send("server:Inbox", 3), SendResult::Taken);
  EXPECT_EQ(send(4), SendResult::Taken);
  // Closed by the other end: found closed, and called anew once its end has been reported.
  ASSERT_TRUE(AwaitMessages(4));
  transport_.Drop(inbox_.back().peer);
  ASSERT_TRUE(AwaitEnd("server"));
  EXPECT_EQ(send(0), SendResult::Connecting);
  ASSERT_EQ(Send("server:Inbox", 5), SendResult::Taken);
  EXPECT_EQ(send(6), SendResult::Taken);

  ASSERT_TRUE(AwaitMessages(6));
  std::vector<Value> numbers;
  for (const Message& message : inbox_) numbers.push_back(message.body);
  EXPECT_THAT(numbers, testing::ElementsAre(1, 2, 3, 4, 5, 6));
}

TEST_F(TransportTest, APeerThatNeverReadsIsRefusedMore) {
  transport_.Configure({.compression = {.enabled = false}, .maxUnsentBytes = 1 << 20});
  test::RawSocket peer(port_);
  peer.SendFrame(kToInbox + "\x01");
  ASSERT_TRUE(AwaitMessages(1));

  const EncodedBody body = transport_.Encode(std::string(100'000, 'x'));
  int taken = 0;
  while (taken < 1000 && transport_.Send({"gl", "~1", "7"}, body) == SendResult::Taken) ++taken;
  EXPECT_LT(taken, 1000);
  EXPECT_TRUE(RunUntil([&] { return peer.Received().size() > taken * body.Bytes().size(); }));
}

TEST_F(TransportTest, AQuietLinkGetsEmptyFramesAndASilentOneIsDropped) {
  test::RawSocket peer(port_);
  transport_.Configure({.keepAlive = true, .keepAlivePeriod = 10ms});
  ASSERT_TRUE(RunUntil([&] { return peer.Received().starts_with("\0\0\0\0"s); }));
  peer.SendFrame("");
  peer.SendFrame(kToInbox + "\x01");
  ASSERT_TRUE(AwaitMessages(1));

  transport_.Configure({.idleTimeout = true, .idleTimeoutPeriod = 10ms});
  EXPECT_TRUE(AwaitEnd("~1"));
}

// What a task sends leaves when its turn ends, or once it is much; a synchronous send cannot wait.
TEST_F(TransportTest, ATurnsSendsLeaveInOrderAndASynchronousSendAmongThemDoesNotStall) {
  transport_.Configure({.compression = {.enabled = false}, .maxUnsentBytes = 4096});
  ASSERT_EQ(Send("server:Inbox", -1), SendResult::Taken);
  std::vector<SendResult> results;
  const auto send = [&](int i, std::size_t size) {
    results.push_back(
        transport_.Send(Address::Parse("server:Inbox"), List{i, std::string(size, 'x')}));
  };
  Post([&] {
    send(0, 5000);
    results.push_back(
        transport_.SendAndWait(Address::Parse("server:Inbox"), transport_.Encode(List{1}), 5s));
    for (int i = 2; i < 17; ++i) send(i, 200);
  });
  ASSERT_TRUE(AwaitMessages(18));
  EXPECT_THAT(results, testing::Each(SendResult::Taken));
  for (int i = 0; i < 17; ++i) EXPECT_EQ(inbox_[i + 1].body.At(0), Value(i));
}

TEST_F(TransportTest, CallersSpreadOverSeveralThreadsKeepTheirOrderAndTheirAnswers) {
  transport_.Configure({.networkThreads = 3});
  std::deque<test::RawSocket> peers;
  for (int i = 0; i < 7; ++i) peers.emplace_back(port_);
  constexpr int kEach = 200;
  for (int n = 0; n < kEach; ++n) {
    for (test::RawSocket& peer : peers)
      peer.SendFrame(kToInbox + "\xCD\x00"s + static_cast<char>(n));
  }
  ASSERT_TRUE(AwaitMessages(kEach * peers.size()));
  std::vector<Value> inOrder;
  for (int n = 0; n < kEach; ++n) inOrder.emplace_back(n);
  std::map<std::string, std::vector<Value>> byPeer;
  for (const Message& message : inbox_) byPeer[message.peer].push_back(message.body);
  ASSERT_EQ(byPeer.size(), peers.size());
  for (const auto& [peer, bodies] : byPeer) EXPECT_EQ(bodies, inOrder) << peer;

  // An answer leaves on the thread of its link.
  for (const auto& [peer, bodies] : byPeer) Send(fmt::format("{}:Inbox", peer), peer);
  EXPECT_TRUE(RunUntil([&] {
    return std::ranges::all_of(peers, [](test::RawSocket& peer) {
      return peer.Received().find('~') != std::string::npos;
    });
  }));
}

TEST_F(TransportTest, ACallerIsDroppedUnlessAdmittedAndAnAddressHasItsLimit) {
  transport_.Configure({.admission = true, .admissionPeriod = 50ms, .maxCallersPerAddress = 3});
  test::RawSocket admitted(port_), silent(port_);
  admitted.SendFrame(kToInbox + "");
  silent.SendFrame(kToInbox + "");
  ASSERT_TRUE(AwaitMessages(2));
  for (const Message& message : inbox_) {
    if (message.body == Value(1)) transport_.Admit(message.peer);
  }
  test::RawSocket third(port_), refused(port_);
  EXPECT_TRUE(RunUntil([&] { return refused.IsClosedByPeer(); }));
  EXPECT_THAT(log_.Text(), testing::HasSubstr("refusing further connections from 127.0.0.1"));
  EXPECT_TRUE(RunUntil([&] { return silent.IsClosedByPeer() && third.IsClosedByPeer(); }));

  Send("server:Inbox", 3);  // This side called: it needs no admission.
  test::RawSocket later(port_);
  later.SendFrame(kToInbox + "");
  ASSERT_TRUE(AwaitMessages(4));
  EXPECT_FALSE(admitted.IsClosedByPeer());
}

TEST_F(TransportTest, DatagramsNameTheirSenderAndReachABroadcastAddress) {
  std::vector<Datagram> heard;
  const auto receiver =
      *UdpPort::Open(0, [&](const Datagram& datagram) { heard.push_back(datagram); });
  const auto sender = *UdpPort::Open(0, {}, "127.0.0.1");
  EXPECT_FALSE(UdpPort::Open(receiver->Port(), {}));
  EXPECT_FALSE(sender->Send("nowhere", 1, 302, {}));

  ASSERT_TRUE(sender->Send("127.255.255.255", receiver->Port(), 302, "WHO"));
  ASSERT_TRUE(RunUntil([&] { return !heard.empty(); }));
  EXPECT_EQ(heard[0].fileId, 302);
  EXPECT_EQ(heard[0].body, Value("WHO"));
  EXPECT_EQ(heard[0].Peer(), fmt::format("~udp127.0.0.1_{}", sender->Port()));
}

}  // namespace
}  // namespace tovimar::net

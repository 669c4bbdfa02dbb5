#include <gmock/gmock.h>

#include "engine/net/Transport.h"
#include "script/Gorse/Network/NetworkClient.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::gorse {
namespace {

using testing::HasSubstr;

constexpr char kRecorder[] = "test/Recorder";

/// A packet of the game network as the packet layer would give it.
class FakePacket final : public OutgoingPacket {
 public:
  explicit FakePacket(bool writable = true) : writable_(writable) {}
  /// An unwritable packet is one whose name the layer does not know: it writes nothing.
  Value WritePacket() const override {
    return writable_ ? Value(Record{{"h", "aGVhZA=="}, {"b", "Ym9keQ=="}}) : Value();
  }
  std::optional<std::int64_t> Id() const override { return 1002; }

 private:
  bool writable_;
};

class NetworkClientTest : public test::RuntimeTest {
 protected:
  /// This process listens on a free port, with a file that keeps what reaches it.
  std::string ListenToSelf() {
    net::Transport& transport = net::Transport::Current();
    const auto port = transport.Listen("127.0.0.1", "0");
    EXPECT_TRUE(port);
    GetRuntime().RegisterFile(kRecorder,
                              [this](const Message& message) { received_.push_back(message); });
    transport.AddPublicFile(kRecorder, 901);
    return std::to_string(port.ValueOr(0));
  }

  /// Lets the retries and the network run until `done`.
  bool RunWithRetries(const std::function<bool()>& done) {
    for (int step = 0; step < 600 && !done(); ++step) {
      (void)RunUntil(done, 20ms);
      if (!done()) Advance(10ms);
    }
    return done();
  }

  GameNetworkClient client_;
  std::vector<Message> received_;
  std::vector<int> errors_;
};

TEST_F(NetworkClientTest, AFirstMessageOpensTheConnectionAndLaterOnesGoAtOnce) {
  const std::string port = ListenToSelf();
  const std::string nid = client_.Connect(
      "127.0.0.1", port, [this](int code) { errors_.push_back(code); }, kRecorder);
  EXPECT_EQ(nid, "127.0.0.1" + port);
  EXPECT_TRUE(client_.IsStarted());
  EXPECT_EQ(client_.Connect("127.0.0.1", port, {}, "elsewhere"), nid);
  Settle();
  EXPECT_TRUE(received_.empty()) << "registering sends nothing";
  EXPECT_FALSE(client_.Send(nid, FakePacket(false)));
  Advance(5s);
  EXPECT_TRUE(received_.empty()) << "a packet that writes nothing opens nothing";
  EXPECT_FALSE(client_.Find(nid)->IsConnected());
  EXPECT_TRUE(errors_.empty());

  EXPECT_FALSE(client_.SendRaw(nid, Record{{"command", "first"}}));
  ASSERT_TRUE(RunWithRetries([&] { return received_.size() == 1; }));
  EXPECT_EQ(received_[0].body["command"], "first");
  EXPECT_EQ(Use<Peers>().Stamp(received_[0])["tid"], received_[0].peer);

  ASSERT_TRUE(client_.Find(nid)->IsConnected());
  EXPECT_TRUE(client_.Send(nid, FakePacket()));
  ASSERT_TRUE(RunUntil([&] { return received_.size() == 2; }));
  EXPECT_EQ(received_[1].body, Value(Record{{"h", "aGVhZA=="}, {"b", "Ym9keQ=="}, {"id", 1002}}));
  EXPECT_FALSE(client_.SendRaw("127.0.0.19", Record{{"command", "x"}}));

  // The other end goes away: the owner hears of it, and the record is gone.
  net::Transport::Current().Drop(received_[0].peer);
  ASSERT_TRUE(RunUntil([&] { return !errors_.empty(); }));
  EXPECT_EQ(errors_, std::vector{-1});
  EXPECT_FALSE(client_.Find(nid));
  EXPECT_FALSE(client_.SendRaw(nid, Record{{"command", "late"}}));
}

TEST_F(NetworkClientTest, WithoutAPeerAMessageGetsNineAttemptsIn4900Milliseconds) {
  const std::string nid =
      client_.Connect("127.0.0.1", "1", [this](int code) { errors_.push_back(code); });
  EXPECT_FALSE(client_.SendRaw(nid, Record{{"command", "hello"}}));
  Advance(4909ms);
  EXPECT_TRUE(errors_.empty());
  Advance(2ms);
  EXPECT_EQ(errors_, std::vector{-1});
  const std::string log = log_.Text();
  EXPECT_THAT(log, HasSubstr("try to connect 8 count"));
  EXPECT_THAT(log, testing::Not(HasSubstr("try to connect 9 count")));
  EXPECT_THAT(log, HasSubstr("unable to send to 127.0.0.11."));
  EXPECT_FALSE(client_.SendRaw(nid, Record{{"command", "again"}}));
}

TEST_F(NetworkClientTest, AGivenUpRecordsOtherRetriesLeaveTheFreshRecordAlone) {
  std::string nid;
  const auto reconnect = [&](int code) {
    errors_.push_back(code);
    // The owner registers the peer again at once and sends on the fresh record.
    nid = client_.Connect("127.0.0.1", "1", [this](int again) { errors_.push_back(again); });
    (void)client_.SendRaw(nid, Record{{"command", "after"}});
  };
  nid = client_.Connect("127.0.0.1", "1", reconnect);
  EXPECT_FALSE(client_.SendRaw(nid, Record{{"command", "one"}}));
  Advance(3ms);
  EXPECT_FALSE(client_.SendRaw(nid, Record{{"command", "two"}}));
  Advance(4950ms);
  EXPECT_EQ(errors_, std::vector{-1}) << "the second message's schedule died with its record";
  ASSERT_TRUE(client_.Find(nid));
  Advance(4950ms);
  EXPECT_EQ(errors_, (std::vector{-1, -1})) << "the fresh record keeps its own schedule";
}

TEST_F(NetworkClientTest, ReasonsAndStartingLeaveOthersAlone) {
  for (const auto& [reason, known] : {std::pair{10001, true}, {10000, false}, {10002, false}})
    EXPECT_EQ(NetworkClient::IsReasonKnown(reason), known) << reason;

  // Another part of the process listens, say the multiplayer server: the game's client neither
  // listens nor stops that.
  net::Transport& transport = net::Transport::Current();
  const auto port = transport.Listen("127.0.0.1", "0");
  ASSERT_TRUE(port);
  client_.Start("127.0.0.1");
  client_.Stop();
  EXPECT_EQ(transport.ListeningPort(), *port);
  EXPECT_EQ(client_.ReceiveFile(), "script/Gorse/Network/NetworkClient");
}

TEST_F(NetworkClientTest, ErrorsWithAReasonCodeGiveTheCode) {
  std::vector<int> codes;
  auto handler = std::make_shared<NetHandler>(client_, [&](int code) { codes.push_back(code); });
  handler->HandleErrorMessage("OnConnectionLost with reason = 10001", "nobody");
  handler->HandleErrorMessage("ConnectionNotEstablished", "nobody");
  EXPECT_EQ(codes, (std::vector{10001, -1}));
}

}  // namespace
}  // namespace tovimar::gorse

#include "Mod/Lumiko/cellar/Heartbeat/WebSocketClient.h"
#include "Mod/Lumiko/chat/WebSocketClient.h"
#include "engine/data/Json.h"
#include "engine/net/Rfc6455.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/lumiko/ScriptedPeer.h"

namespace tovimar::lumiko {
namespace {

using net::rfc6455::EncodeFrame;
using net::rfc6455::Opcode;
using testing::ElementsAre;

class WebSocketClientTest : public test::RuntimeTest {
 protected:
  std::shared_ptr<WebSocketClient> MakeClient(std::uint16_t port,
                                              std::shared_ptr<WebSocketClient> client = nullptr) {
    if (!client) {
      client = std::make_shared<WebSocketClient>();
      client->Init(fmt::format("ws://127.0.0.1:{}/acc", port), "the-token");
    }
    using Event = WebSocketClient::Event;
    listeners_.push_back(client->AddEventListener(
        Event::OnOpen, [this](const Value&) { events_.push_back("open"); }));
    listeners_.push_back(client->AddEventListener(Event::OnMsg, [this](const Value& event) {
      events_.push_back(json::Encode(event["data"]));
    }));
    listeners_.push_back(client->AddEventListener(
        Event::OnClose, [this](const Value&) { events_.push_back("close"); }));
    return client;
  }

  bool Await(std::size_t count) {
    return RunUntil([&] { return events_.size() >= count; });
  }
  bool AwaitFrames(std::size_t count) {
    return RunUntil([&] { return peer_.Frames().size() >= count; });
  }
  bool AcceptPeer(bool right = true, std::string_view after = {}) {
    return peer_.Accept([this](const std::function<bool()>& done) { return RunUntil(done); }, right,
                        after);
  }

  test::ScriptedPeer peer_;
  std::vector<std::string> events_;
  std::vector<Subscription> listeners_;
};

TEST_F(WebSocketClientTest, ReadsEveryFrameHoweverTheBytesAreCutAndAnswersPings) {
  const auto client = MakeClient(peer_.Port());
  client->Connect("ws://elsewhere:1/ignored");
  // The answer's head and the first two frames come in one piece.
  ASSERT_TRUE(AcceptPeer(
      true, EncodeFrame(Opcode::Text, R"({"a":1})") + EncodeFrame(Opcode::Text, R"({"b":2})")));
  EXPECT_TRUE(peer_.Request().starts_with("GET /acc HTTP/1.1"));
  EXPECT_THAT(peer_.Request(), testing::HasSubstr("Authorization: Bearer the-token"));
  ASSERT_TRUE(Await(3));
  EXPECT_TRUE(client->IsConnected());

  const std::string split = EncodeFrame(Opcode::Text, R"({"c":3})");
  peer_.Send(split.substr(0, 3));
  Settle();
  peer_.Send(split.substr(3) + EncodeFrame(Opcode::Text, R"({"d")", false) +
             EncodeFrame(Opcode::Ping, "hi") + EncodeFrame(Opcode::Continuation, ":4}") +
             EncodeFrame(Opcode::Text, "not json") + EncodeFrame(Opcode::Binary, "bin"));
  ASSERT_TRUE(Await(5));
  EXPECT_THAT(events_, ElementsAre("open", R"({"a":1})", R"({"b":2})", R"({"c":3})", R"({"d":4})"));

  // The first ping goes out at the open; the server's ping is answered in kind.
  ASSERT_TRUE(AwaitFrames(2));
  EXPECT_THAT(peer_.Frames(), ElementsAre("9:ping", "10:hi"));
  EXPECT_TRUE(peer_.AllMasked());
  EXPECT_THAT(log_.Text(), testing::HasSubstr("received an unknown msg with opcode:2"));
}

TEST_F(WebSocketClientTest, PingsEveryEightSecondsAndCallsASilentServerDead) {
  const auto client = MakeClient(peer_.Port());
  client->Connect();
  ASSERT_TRUE(AcceptPeer());
  ASSERT_TRUE(Await(1));
  ASSERT_TRUE(AwaitFrames(1));
  Advance(8s);
  ASSERT_TRUE(AwaitFrames(2));

  // The watch starts with the first pong; each pong or message puts it off.
  peer_.Send(EncodeFrame(Opcode::Pong, "ping"));
  Settle();
  ASSERT_TRUE(RunUntil([&] { return peer_.Frames().size() == 2; }));
  Advance(8s);
  peer_.Send(EncodeFrame(Opcode::Text, "{}"));
  ASSERT_TRUE(Await(2));
  Advance(8s);
  EXPECT_TRUE(client->IsConnected());
  Advance(1s + 1ms);
  EXPECT_THAT(events_, ElementsAre("open", "{}", "close"));
  EXPECT_FALSE(client->IsConnected());

  // The close is followed by a new attempt 10 s later.
  peer_.Drop();
  Advance(10s);
  ASSERT_TRUE(AcceptPeer());
  ASSERT_TRUE(Await(4));
  EXPECT_EQ(events_.back(), "open");
  EXPECT_EQ(client->GetReconnectCount(), 0);
}

TEST_F(WebSocketClientTest, AWrongAnswerOrACloseFrameClosesAndReconnects) {
  const auto client = MakeClient(peer_.Port());
  client->Connect();
  ASSERT_TRUE(AcceptPeer(false));
  ASSERT_TRUE(Await(1));
  EXPECT_THAT(events_, ElementsAre("close"));
  EXPECT_THAT(log_.Text(), testing::HasSubstr("handshake failed"));

  Advance(10s);
  ASSERT_TRUE(AcceptPeer());
  ASSERT_TRUE(Await(2));
  peer_.Send(EncodeFrame(Opcode::Close, ""));
  ASSERT_TRUE(Await(3));
  EXPECT_THAT(events_, ElementsAre("close", "open", "close"));
  EXPECT_THAT(log_.Text(), testing::HasSubstr("正在重新连接..."));
}

TEST_F(WebSocketClientTest, APingTheConnectionRefusesClosesAndReconnects) {
  const auto client = MakeClient(peer_.Port());
  client->Connect();
  ASSERT_TRUE(AcceptPeer());
  ASSERT_TRUE(Await(1));
  ASSERT_TRUE(AwaitFrames(1));

  // The peer reads nothing more. A frame larger than the kernel takes stays unsent at the head
  // of the queue; smaller and smaller frames then fill what the stream takes, until not even a
  // one-byte frame fits, and a ping (ten bytes) cannot fit either.
  ASSERT_EQ(client->SendPacket(std::string(std::size_t{15} << 20, 'x'), Opcode::Binary), 0);
  for (std::size_t size = std::size_t{1} << 20; size > 0; size /= 2) {
    while (client->SendPacket(std::string(size, 'x'), Opcode::Binary) == 0) {
    }
  }
  Advance(8s);
  ASSERT_TRUE(Await(2));
  EXPECT_THAT(events_, ElementsAre("open", "close"));
  EXPECT_FALSE(client->IsConnected());

  // The close handling asks for a new attempt, which opens on a fresh connection.
  peer_.Drop();
  Advance(10s);
  ASSERT_TRUE(AcceptPeer());
  ASSERT_TRUE(Await(3));
  EXPECT_EQ(events_.back(), "open");
}

TEST_F(WebSocketClientTest, AnUnreachableServerGetsElevenFurtherAttempts) {
  const test::ReservedPort closed;
  const auto client = MakeClient(closed.Number());
  client->Connect();
  ASSERT_TRUE(Await(1));
  for (std::size_t attempt = 1; attempt <= 11; ++attempt) {
    Advance(10s);
    ASSERT_TRUE(Await(attempt + 1)) << attempt;
  }
  Advance(60s);
  Settle();
  EXPECT_EQ(events_.size(), 12u);
  EXPECT_EQ(std::ranges::count(events_, "close"), 12);

  // The owner may try again; a failure then brings no further attempt.
  client->Connect();
  ASSERT_TRUE(Await(13));
  Advance(60s);
  Settle();
  EXPECT_EQ(events_.size(), 13u);
}

TEST_F(WebSocketClientTest, TheLegacyRulesNeitherWatchNorReconnect) {
  const auto client = MakeClient(peer_.Port(), std::make_shared<chat::WebSocketClient>());
  const std::string address = fmt::format("ws://127.0.0.1:{}/chat", peer_.Port());
  client->Connect(address);
  ASSERT_TRUE(AcceptPeer());
  ASSERT_TRUE(Await(1));
  EXPECT_TRUE(peer_.Request().starts_with("GET /chat HTTP/1.1"));
  EXPECT_THAT(peer_.Request(), testing::Not(testing::HasSubstr("Authorization")));
  ASSERT_TRUE(AwaitFrames(1));
  Advance(5s);
  peer_.Send(EncodeFrame(Opcode::Close, ""));
  ASSERT_TRUE(Await(2));

  // A new open keeps the rhythm of the first timer: no ping at once.
  peer_.Drop();
  client->Connect(address);
  ASSERT_TRUE(AcceptPeer());
  ASSERT_TRUE(Await(3));
  peer_.ClearFrames();
  Settle();
  EXPECT_TRUE(peer_.Frames().empty());
  Advance(5s);
  ASSERT_TRUE(AwaitFrames(1));
  Advance(60s);
  EXPECT_TRUE(client->IsConnected());
  EXPECT_THAT(events_, ElementsAre("open", "close", "open"));
}

TEST_F(WebSocketClientTest, AShutDownClientTellsNothingMore) {
  const auto client = MakeClient(peer_.Port());
  client->Connect();
  ASSERT_TRUE(AcceptPeer());
  ASSERT_TRUE(Await(1));
  client->Shutdown();
  peer_.Send(EncodeFrame(Opcode::Text, "{}"));
  Advance(60s);
  EXPECT_THAT(events_, ElementsAre("open"));
  EXPECT_EQ(client->SendPacket("x"), -1);
}

}  // namespace
}  // namespace tovimar::lumiko

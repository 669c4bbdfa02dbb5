/*
 * Drives WebSockets over real connections to an HttpServer in the same runtime. The server's
 * handler upgrades what it is asked and keeps its side in far_, while near_ or a SocketIoClient is
 * the calling side. An End logs its callbacks as strings in events, and Await runs the state until
 * a given one appears, so tests can compare the log and its order. One test uses a raw socket as
 * the client so that it can leave its input unread.
 */
#include "engine/net/HttpServer.h"
#include "engine/net/Rfc6455.h"
#include "engine/net/SocketIo.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/net/RawSocket.h"

namespace tovimar::net {
namespace {

using testing::ElementsAre;

/// One end of a WebSocket and all that happened to it.
struct End {
  std::unique_ptr<WebSocket> socket;
  std::vector<std::string> events;

  // The handlers capture this, so an End has to stay where it is while its socket lives. A new set
  // clears the log, which keeps events of an earlier connection out of the next one.
  WebSocket::Handlers Handlers() {
    events.clear();
    return {.onOpen = [this] { events.push_back("open"); },
            .onMessage = [this](const std::string& message) { events.push_back(message); },
            .onPong = [this] { events.push_back("pong"); },
            .onClose =
                [this](const WebSocket::Closure& closure) {
                  events.push_back(fmt::format("close {}", closure.code));
                  // Destroys the socket from within its own callback, so no code may use socket
                  // once a close is in the log.
                  socket.reset();
                }};
  }
};

class WebSocketTest : public test::RuntimeTest {
 protected:
  bool Await(const End& end, const std::string& event) {
    return RunUntil([&] { return std::ranges::count(end.events, event) > 0; });
  }

  void Open() {
    near_.socket =
        WebSocket::Connect(server_->Url("/chat?a=1"), near_.Handlers(), {{"X-Mark", "7"}});
  }

  End near_;
  End far_;
  IncomingRequest upgrade_;
  std::unique_ptr<HttpServer> server_ = *HttpServer::Start({}, [this](const HttpExchange& asked) {
    upgrade_ = asked.Request();
    far_.socket = asked.AcceptWebSocket(far_.Handlers());
  });
};

TEST_F(WebSocketTest, CarriesMessagesBothWaysAndClosesAfterTheLast) {
  Open();
  near_.socket->Send("early");
  ASSERT_TRUE(Await(far_, "early"));
  EXPECT_EQ(upgrade_.rawQuery, "a=1");
  EXPECT_EQ(upgrade_.Header("X-Mark"), "7");
  near_.socket->Ping();
  ASSERT_TRUE(Await(near_, "pong"));

  const std::string large(1 << 20, '\xff');
  far_.socket->SendBinary(large);
  far_.socket->Close(4001);
  ASSERT_TRUE(Await(near_, "close 4001"));
  EXPECT_TRUE(near_.events == (std::vector<std::string>{"open", "pong", large, "close 4001"}));
  EXPECT_TRUE(Await(far_, "close 4001"));
}

TEST_F(WebSocketTest, ADestroyedEndSendsWhatItOwesAndHearsNothing) {
  Open();
  near_.socket->Send("last words");
  // Destroying the socket still delivers the message and closes with 1000, but none of its own
  // handlers run, not even onOpen.
  near_.socket.reset();
  ASSERT_TRUE(Await(far_, "close 1000"));
  EXPECT_THAT(far_.events, ElementsAre("open", "last words", "close 1000"));
  EXPECT_TRUE(near_.events.empty());
}

TEST_F(WebSocketTest, FailuresEndInOneAbnormalClosure) {
  const test::ReservedPort refusing;
  // A refused port, an address that cannot be parsed and TLS spoken to a plain server all end the
  // same way, with no open before the closure.
  for (const std::string& url : {"ws://127.0.0.1:" + refusing.Text(), std::string("nonsense"),
                                 fmt::format("wss://127.0.0.1:{}", server_->Port())}) {
    near_.socket = WebSocket::Connect(url, near_.Handlers());
    ASSERT_TRUE(Await(near_, "close 1006")) << url;
    EXPECT_EQ(near_.events.size(), 1u);
  }
  Open();
  ASSERT_TRUE(Await(far_, "open"));
  far_.socket->Abort();
  EXPECT_TRUE(Await(near_, "close 1006"));
}

TEST_F(WebSocketTest, APeerThatDoesNotReadIsClosedAndWhatWaitedForItDropped) {
  constexpr std::size_t kBound = 64 * 1024;
  End served;
  std::optional<WebSocket::Closure> closure;
  const auto server = *HttpServer::Start({}, [&](const HttpExchange& asked) {
    WebSocket::Handlers handlers = served.Handlers();
    handlers.onClose = [&](const WebSocket::Closure& said) {
      closure = said;
      served.socket.reset();
    };
    served.socket = asked.AcceptWebSocket(std::move(handlers), {.unsentBytes = kBound});
  });
  test::RawSocket peer(server->Port());
  rfc6455::HandshakeRequest handshake{.key = rfc6455::MakeKey()};
  handshake.endpoint = *rfc6455::SplitUrl(server->Url("/"));
  peer.Send(rfc6455::BuildHandshake(handshake));
  ASSERT_TRUE(Await(served, "open"));

  // Far more than the bound and what the system buffers hold, while the peer reads nothing.
  constexpr int kSent = 400;
  const std::string message(32 * 1024, 'm');
  for (int i = 0; i < kSent; ++i) served.socket->Send(message);

  rfc6455::Reader reader(/*expectHandshake=*/true);
  std::size_t consumed = 0;
  int delivered = 0;
  std::optional<rfc6455::Message> close;
  ASSERT_TRUE(RunUntil([&] {
    const std::string& received = peer.Received();
    EXPECT_TRUE(reader.Feed(std::string_view(received).substr(consumed)));
    consumed = received.size();
    (void)reader.TakeHandshake();
    while (auto next = reader.Next()) {
      if (!*next) break;
      if ((*next)->opcode == rfc6455::Opcode::Close) {
        close = std::move(**next);
        peer.Send(rfc6455::EncodeClientFrame(rfc6455::Opcode::Close, close->payload));
        return true;
      }
      EXPECT_EQ((*next)->payload, message);
      ++delivered;
    }
    return false;
  }));
  ASSERT_GE(close->payload.size(), 2u);
  // The code is the first two payload bytes, high byte first: 0x03 0xF0 gives 3 * 256 + 240 =
  // 1008. Without the casts, a signed char would make 0xF0 negative.
  EXPECT_EQ(static_cast<unsigned char>(close->payload[0]) << 8 |
                static_cast<unsigned char>(close->payload[1]),
            WebSocket::kPolicyViolation);
  EXPECT_LT(delivered, kSent) << "what waited was dropped";
  ASSERT_TRUE(RunUntil([&] { return closure.has_value(); }));
  EXPECT_TRUE(closure->unread);
  EXPECT_EQ(closure->code, WebSocket::kPolicyViolation);
}

class SocketIoTest : public WebSocketTest {
 protected:
  void Admit() {
    ASSERT_TRUE(Await(far_, "open"));
    // Plays the Socket.IO server's part: 0 opens the session, the client asks to join with 40, and
    // the 40 with a sid admits it.
    far_.socket->Send(R"(0{"sid":"s","pingInterval":25000,"pingTimeout":5000})");
    ASSERT_TRUE(Await(far_, "40"));
    far_.socket->Send(R"(40{"sid":"t"})");
    ASSERT_TRUE(RunUntil([&] { return client_.IsOpen(); }));
  }

  SocketIoClient client_;
};

TEST_F(SocketIoTest, SendsWhatWaitedAnswersPingsAndHandsOnEvents) {
  List heard;
  const auto listening = client_.received.Connect(
      [&](const SocketIoPacket& packet) { heard.push_back(packet.payload); });
  // Emitted before connecting, so it has to wait. With the id 0 it leaves as 420: message, event,
  // id.
  client_.Emit("app/login", {Record{{"token", "t"}}}, 0);
  client_.Connect(server_->Url());
  Admit();
  EXPECT_EQ(upgrade_.rawPath, "/socket.io/");

  // The first three frames are unusable and must be skipped without ending the connection. The
  // ping 2 comes last, so its answer 3 shows that the others have been handled.
  for (const char* frame : {"", "4", "42[broken", R"(42["app/msg",1])", "2"})
    far_.socket->Send(frame);
  ASSERT_TRUE(Await(far_, "3"));
  EXPECT_THAT(far_.events, ElementsAre("open", "40", R"(420["app/login",{"token":"t"}])", "3"));
  EXPECT_THAT(heard, ElementsAre(Value(List{"app/msg", 1})));
}

TEST_F(SocketIoTest, ComesBackAfterSilenceButNotWhenSentAway) {
  client_.Connect(server_->Url());
  Admit();
  // The interval of 25 s plus the timeout of 5 s passes without a ping.
  Advance(30s);
  EXPECT_FALSE(client_.IsOpen());
  ASSERT_TRUE(Await(far_, "close 1000"));
  // Without this, Admit could find the old open in the log and use far_.socket, which the close
  // has just set to null.
  far_.events.clear();
  Advance(1s);
  Admit();

  far_.socket->Send("41");
  ASSERT_TRUE(Await(far_, "close 1000"));
  // No timer is left in this state, so the client has given up rather than waiting to call again.
  EXPECT_TRUE(RunUntil([] { return !State::Current().TimeUntilWork(); })) << "a retry is armed";
}

}  // namespace
}  // namespace tovimar::net

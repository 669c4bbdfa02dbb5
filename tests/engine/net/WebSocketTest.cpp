#include "engine/net/HttpServer.h"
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

  WebSocket::Handlers Handlers() {
    events.clear();
    return {.onOpen = [this] { events.push_back("open"); },
            .onMessage = [this](const std::string& message) { events.push_back(message); },
            .onPong = [this] { events.push_back("pong"); },
            .onClose =
                [this](const WebSocket::Closure& closure) {
                  events.push_back(fmt::format("close {}", closure.code));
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
  near_.socket.reset();
  ASSERT_TRUE(Await(far_, "close 1000"));
  EXPECT_THAT(far_.events, ElementsAre("open", "last words", "close 1000"));
  EXPECT_TRUE(near_.events.empty());
}

TEST_F(WebSocketTest, FailuresEndInOneAbnormalClosure) {
  const test::ReservedPort refusing;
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

class SocketIoTest : public WebSocketTest {
 protected:
  void Admit() {
    ASSERT_TRUE(Await(far_, "open"));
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
  client_.Emit("app/login", {Record{{"token", "t"}}}, 0);
  client_.Connect(server_->Url());
  Admit();
  EXPECT_EQ(upgrade_.rawPath, "/socket.io/");

  for (const char* frame : {"", "4", "42[broken", R"(42["app/msg",1])", "2"})
    far_.socket->Send(frame);
  ASSERT_TRUE(Await(far_, "3"));
  EXPECT_THAT(far_.events, ElementsAre("open", "40", R"(420["app/login",{"token":"t"}])", "3"));
  EXPECT_THAT(heard, ElementsAre(Value(List{"app/msg", 1})));
}

TEST_F(SocketIoTest, ComesBackAfterSilenceButNotWhenSentAway) {
  client_.Connect(server_->Url());
  Admit();
  Advance(30s);
  EXPECT_FALSE(client_.IsOpen());
  ASSERT_TRUE(Await(far_, "close 1000"));
  far_.events.clear();
  Advance(1s);
  Admit();

  far_.socket->Send("41");
  ASSERT_TRUE(Await(far_, "close 1000"));
  EXPECT_TRUE(RunUntil([] { return !State::Current().TimeUntilWork(); })) << "a retry is armed";
}

}  // namespace
}  // namespace tovimar::net

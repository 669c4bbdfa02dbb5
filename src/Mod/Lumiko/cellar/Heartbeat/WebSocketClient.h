#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/net/Rfc6455.h"
#include "engine/runtime/Timer.h"

namespace tovimar::net {
class TcpStream;
}

namespace tovimar::lumiko {

/// The education client's own end of a WebSocket, over a plain TCP stream: it makes and checks the
/// opening handshake, reads every frame of what arrives (joining fragments, answering pings),
/// pings the server, declares a silent server dead and reconnects a bounded number of times. It
/// tells its listeners through the events "OnOpen", "OnMsg" (with `data`, the JSON of a text
/// frame) and "OnClose". Make it with std::make_shared: listeners may drop the last owner.
///
/// The legacy chat's client is the same core with other rules (Rules::Legacy).
class WebSocketClient : public std::enable_shared_from_this<WebSocketClient> {
 public:
  enum class Event { OnOpen, OnMsg, OnClose };
  using Listener = std::function<void(const Value& event)>;

  /// Where the current client and the legacy one differ.
  struct Rules {
    /// The period of the keep-alive pings.
    Duration pingTimeout = std::chrono::milliseconds(8000);
    /// Silence after a pong or a message that counts as a dead server; none for never.
    std::optional<Duration> pongTimeout = std::chrono::milliseconds(9000);
    /// Reconnects after each close, at most `reconnectLimit + 1` times in a row.
    bool reconnects = true;
    Duration reconnectTimeout = std::chrono::milliseconds(10000);
    int reconnectLimit = 10;
    /// The ping timer starts again at each open (its first ping at once) and stops at each close;
    /// else it is made at the first open and runs for the client's life.
    bool restartsPings = true;
    /// A request that cannot be handed over within kHandshakeSendLimit closes the client; else it
    /// waits in "CONNECTING".
    bool closesOnRefusedRequest = true;
    /// A ping that cannot be sent runs the close handling; else it only marks the client closed.
    bool closesOnFailedPing = true;
    bool sendsToken = true;
    /// Connect goes to the address of Init, whatever it is given; else to the one it is given.
    bool keepsInitAddress = true;

    static Rules Legacy();
  };

  static constexpr auto kHandshakeSendLimit = std::chrono::seconds(2);

  WebSocketClient() : WebSocketClient(Rules{}) {}
  explicit WebSocketClient(Rules rules);
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  /// Stores the address and the token and starts counting reconnects afresh.
  WebSocketClient& Init(std::string url, std::string token);
  /// Starts an attempt to the address given to Init (to `url` under the legacy rules, or when Init
  /// gave none); does nothing while open. A call while connecting starts a further attempt.
  void Connect(std::string_view url = {});
  bool IsConnected() const { return state_ == State::Open; }
  /// Closed with no attempt on its way: its reconnects have run out, or it has none.
  bool IsIdle() const { return state_ == State::Closed && !lockReconnect_; }
  /// "CLOSED", "CONNECTING" or "OPEN".
  std::string_view GetState() const;

  /// As one text frame of JSON.
  void SendMsg(const Value& message);
  /// One final, masked frame; 0 when the connection took it, -1 when there is none to take it.
  int SendPacket(std::string_view payload,
                 net::rfc6455::Opcode opcode = net::rfc6455::Opcode::Text);
  void Ping();

  const std::string& GetAddressID() const { return addressId_; }
  /// The address of the connection: the id followed by ":tcp".
  std::string GetServerAddr() const { return addressId_ + ":tcp"; }
  const std::string& GetUrl() const { return url_; }
  int GetReconnectCount() const { return reconnectCount_; }

  Subscription AddEventListener(Event event, Listener listener);
  void ClearAllTimer();
  /// For a client that its owner replaces: stops its timers, drops its connection and tells
  /// nobody anything more.
  void Shutdown();

  /// The configured chat address, `defaultWebSocketServer`; "" when the environment has none.
  static std::string GetDefaultUrl();
  /// The state's shared client (`System.Lumiko.WebSocketClient`); null until one is made.
  static std::shared_ptr<WebSocketClient>& Shared();
  /// Makes the shared client for the configured address and the user's token, and connects it.
  static void StaticInit();

 private:
  enum class State { Closed, Connecting, Open };

  void OnChunk(std::uint64_t attempt, std::string chunk);
  void OnStreamEnd(std::uint64_t attempt, const std::string& reason);
  void OnHandshake(const std::string& head);
  /// False once the message has ended what it came with.
  bool HandleMessage(net::rfc6455::Message message);
  void HandleOpen();
  void HandleClose();
  void HeartBeat();
  void ResetPongTimer();
  void ReadyReconnect();
  void Dispatch(Event event, Value data = {});

  Rules rules_;
  std::string addressId_;
  State state_ = State::Closed;
  std::string url_;
  std::string token_;
  std::string key_;
  int reconnectCount_ = 0;
  bool lockReconnect_ = false;
  bool shutDown_ = false;

  std::unique_ptr<net::TcpStream> stream_;
  std::unique_ptr<net::rfc6455::Reader> reader_;
  /// Numbers the attempts, so that a replaced stream's last words are ignored.
  std::uint64_t attempt_ = 0;

  Timer pingTimer_;
  Timer pongTimer_;
  Timer reconnectTimer_;
  Timer sendLimitTimer_;
  Signal<const Value&> onOpen_, onMsg_, onClose_;
};

}  // namespace tovimar::lumiko

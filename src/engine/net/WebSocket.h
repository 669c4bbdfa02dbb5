#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/Http.h"

namespace tovimar::net {

namespace detail {
class WebSocketSession;
}

struct WebSocketLimits {
  /// What sent messages may hold while they wait for the peer to take them. Past it the
  /// waiting messages are dropped, and the peer gets a close (1008, policy violation) behind the
  /// one on its way, or is cut when it does not take that either.
  std::size_t unsentBytes = std::size_t{64} << 20;
  /// What one received message may hold. A frame that announces more closes the connection
  /// (1009, message too big) before its bytes are read.
  std::size_t messageBytes = std::size_t{16} << 20;
};

/// One end of a WebSocket, made by Connect or by HttpExchange::AcceptWebSocket. Its handlers run
/// in the state that made it and may destroy it. Destroying it closes it, after what was sent has
/// gone out, and calls nothing further.
class WebSocket {
 public:
  static constexpr std::uint16_t kNormalClosure = 1000;
  static constexpr std::uint16_t kAbnormalClosure = 1006;
  static constexpr std::uint16_t kPolicyViolation = 1008;

  struct Closure {
    std::uint16_t code = kAbnormalClosure;
    std::string reason;
    /// Closed from this end because the peer left more unread than its limit.
    bool unread = false;
  };

  using Limits = WebSocketLimits;

  struct Handlers {
    std::function<void()> onOpen;
    std::function<void(const std::string& message)> onMessage;
    std::function<void()> onPong;
    /// The last call, made once; also when it never opened.
    std::function<void(const Closure&)> onClose;
  };

  /// `url` is ws, wss, http or https. Certificates are verified.
  static std::unique_ptr<WebSocket> Connect(std::string_view url, Handlers handlers,
                                            const Headers& headers = {}, Limits limits = {});

  explicit WebSocket(std::shared_ptr<detail::WebSocketSession> session);
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;
  ~WebSocket();

  /// True from `onOpen` until Close, Abort or `onClose`.
  bool IsOpen() const;
  /// What is sent before it opens waits. A peer that leaves too much unread is closed (Limits).
  void Send(std::string text);
  void SendBinary(std::string bytes);
  void Ping();
  void Close(std::uint16_t code = kNormalClosure);
  /// Cuts the connection without a word.
  void Abort();

 private:
  std::shared_ptr<detail::WebSocketSession> session_;
};

}  // namespace tovimar::net

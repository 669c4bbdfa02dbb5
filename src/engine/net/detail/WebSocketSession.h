#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/data/Url.h"
#include "engine/net/WebSocket.h"
#include "engine/net/detail/NetworkThread.h"

namespace tovimar::net::detail {

/// What stands behind a WebSocket. It lives on until the connection has been closed.
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  struct Outgoing {
    enum class Kind { Text, Binary, Ping, Close };
    Kind kind;
    std::string bytes;
    std::uint16_t closeCode = 0;
  };

  // In the owning state.
  static std::shared_ptr<WebSocketSession> Create(WebSocket::Handlers handlers,
                                                  WebSocket::Limits limits = {});
  WebSocketSession(WebSocket::Handlers handlers, WebSocket::Limits limits);
  ~WebSocketSession();
  void Connect(std::string_view address, Headers headers);
  bool IsOpen() const { return opened_ && !leaving_; }
  void Send(Outgoing item);
  void Abort();
  void ForgetHandlers() { handlers_.reset(); }

  /// On the network thread. `headers` are those of the upgrade request, which has been read.
  void Accept(Tcp::socket socket, const Headers& headers);

 private:
  struct Stream;

  void Adopt(Tcp::socket socket);
  void OnDialled(Tcp::socket socket, const url::Parts& address, const Headers& headers);
  void Handshake(const url::Parts& address, const Headers& headers);
  void OnHandshake(const ErrorCode& error);
  void Read();
  void OnRead(const ErrorCode& error);
  void Enqueue(Outgoing item);
  /// Drops what waits behind the message on its way and closes, for a peer that does not read.
  void Overflow();
  void WriteNext();
  void OnWritten(const ErrorCode& error);
  void End(WebSocket::Closure closure);
  void EndAfter(Duration limit);
  /// Runs `call` in the owning state, unless the WebSocket is gone by then.
  void Tell(std::function<void(const WebSocket::Handlers&)> call);

  const WebSocket::Limits limits_;
  NetworkThread& network_ = NetworkThread::Current();
  const Mailbox mailbox_ = State::Current().GetMailbox();

  // The owning state's.
  std::shared_ptr<const WebSocket::Handlers> handlers_;
  bool opened_ = false;
  bool leaving_ = false;

  // The network thread's.
  enum class Phase { Opening, Open, Ended };
  Phase phase_ = Phase::Opening;
  std::unique_ptr<Stream> stream_;
  asio::steady_timer deadline_{network_.Context()};
  std::deque<Outgoing> queue_;  // While it is open, the first is being written.
  std::size_t unsentBytes_ = 0;
  std::optional<std::uint16_t> ownCloseCode_;
  bool unread_ = false;
};

}  // namespace tovimar::net::detail

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/net/Rfc6455.h"
#include "tests/support/net/RawSocket.h"

namespace tovimar::test {

/// A server played by hand: it takes the client's connection, reads its frames and sends bytes
/// cut wherever the test likes.
class ScriptedPeer {
 public:
  /// Waits, giving the client its turn, until the condition holds; false when it never did.
  using Until = std::function<bool(const std::function<bool()>&)>;

  std::uint16_t Port() const { return listener_.Port(); }

  /// The next connection's handshake request, answered with the right accept value (or not).
  [[nodiscard]] bool Accept(const Until& until, bool rightAnswer = true,
                            std::string_view after = {}) {
    if (!until([&] { return (socket_ = listener_.TryAccept()) != nullptr; })) return false;
    if (!until([&] { return socket_->Received().find("\r\n\r\n") != std::string::npos; })) {
      return false;
    }
    const std::string& request = socket_->Received();
    const auto at = request.find("Sec-WebSocket-Key: ") + 19;
    const std::string key = request.substr(at, request.find("\r\n", at) - at);
    request_ = request.substr(0, request.find("\r\n\r\n"));
    reader_ = net::rfc6455::Reader();
    (void)reader_.Feed(std::string_view(request).substr(request.find("\r\n\r\n") + 4));
    socket_->ClearReceived();
    Send(
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        (rightAnswer ? net::rfc6455::AcceptValue(key) : std::string("wrong")) + "\r\n\r\n" +
        std::string(after));
    return true;
  }

  void Send(std::string_view bytes) { socket_->Send(bytes); }
  void Drop() { socket_.reset(); }
  bool IsConnected() const { return socket_ != nullptr; }

  /// What the client has sent since, as "opcode:payload"; client frames must be masked.
  std::vector<std::string> Frames() {
    if (!socket_) return frames_;
    (void)reader_.Feed(socket_->Received());
    socket_->ClearReceived();
    while (true) {
      auto next = reader_.Next();
      if (!next || !*next) break;
      allMasked_ = allMasked_ && (*next)->masked;
      frames_.push_back(fmt::format("{}:{}", static_cast<int>((*next)->opcode), (*next)->payload));
    }
    return frames_;
  }
  bool AllMasked() const { return allMasked_; }
  const std::string& Request() const { return request_; }
  void ClearFrames() { frames_.clear(); }

 private:
  RawListener listener_;
  std::unique_ptr<RawSocket> socket_;
  net::rfc6455::Reader reader_;
  std::vector<std::string> frames_;
  std::string request_;
  bool allMasked_ = true;
};

}  // namespace tovimar::test

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tovimar::net {

namespace detail {
class TcpSession;
}

/// A plain TCP connection that hands over the peer's bytes as they arrive, for a protocol that the
/// program speaks itself. Its handlers run in the state that made it and may destroy it.
/// Destroying it closes the connection, after what was sent has gone out, and calls nothing more.
class TcpStream {
 public:
  struct Handlers {
    std::function<void()> onConnected;
    /// A chunk as it came off the wire: a message may be split across chunks or share one.
    std::function<void(std::string chunk)> onData;
    /// The last call, made once; also when it never connected.
    std::function<void(const std::string& reason)> onClose;
  };

  static std::unique_ptr<TcpStream> Connect(std::string_view host, std::uint16_t port,
                                            Handlers handlers);

  explicit TcpStream(std::shared_ptr<detail::TcpSession> session);
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;
  ~TcpStream();

  /// From `onConnected` until the end.
  bool IsOpen() const;
  /// What is sent before the connection is made waits for it. False once the stream has ended or
  /// when the peer has left too much unread; the bytes are then dropped.
  bool Send(std::string bytes);
  /// Ends it without calling `onClose`.
  void Close();

 private:
  std::shared_ptr<detail::TcpSession> session_;
};

}  // namespace tovimar::net

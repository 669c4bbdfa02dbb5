#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tovimar::test {

/// A plain TCP connection to a loopback port, for playing a peer that misbehaves.
class RawSocket {
 public:
  explicit RawSocket(std::uint16_t port);
  /// Takes over a connected socket.
  static std::unique_ptr<RawSocket> Adopt(int descriptor);
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;
  ~RawSocket();

  /// Blocks until all is sent or the other end has closed.
  void Send(std::string_view bytes) const;
  /// Sends a frame of the message transport: the length, then `payload`.
  void SendFrame(std::string_view payload) const;
  /// All that has arrived so far. Does not block.
  const std::string& Received();
  bool IsClosedByPeer();
  /// Forgets what has arrived so far.
  void ClearReceived() { received_.clear(); }

 private:
  struct Adopted {};
  RawSocket(int descriptor, Adopted) : descriptor_(descriptor) {}

  int descriptor_;
  std::string received_;
  bool closed_ = false;
};

/// A loopback port that takes connections, for playing a server that misbehaves.
class RawListener {
 public:
  RawListener();
  RawListener(const RawListener&) = delete;
  RawListener& operator=(const RawListener&) = delete;
  ~RawListener();

  std::uint16_t Port() const { return port_; }
  /// The next connection that has come, or null. Does not block.
  std::unique_ptr<RawSocket> TryAccept() const;

 private:
  int descriptor_;
  std::uint16_t port_ = 0;
};

/// A loopback port that refuses connections, and that no other test is given while this lives.
/// A server may still listen on it, and may do so again after a restart.
class ReservedPort {
 public:
  /// One that the system chooses.
  ReservedPort();
  /// This one; throws `std::system_error` if another socket is bound to it.
  explicit ReservedPort(std::uint16_t number);
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;
  ~ReservedPort();

  std::uint16_t Number() const { return number_; }
  std::string Text() const { return std::to_string(number_); }

 private:
  int descriptor_;
  std::uint16_t number_ = 0;
};

}  // namespace tovimar::test

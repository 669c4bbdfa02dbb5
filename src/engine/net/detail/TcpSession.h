#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/TcpStream.h"
#include "engine/net/detail/NetworkThread.h"

namespace tovimar::net::detail {

/// What stands behind a TcpStream. It lives on until the socket has been closed.
class TcpSession : public std::enable_shared_from_this<TcpSession> {
 public:
  explicit TcpSession(TcpStream::Handlers handlers);

  // In the owning state.
  void Connect(std::string host, std::uint16_t port);
  bool IsOpen() const { return connected_ && !ended_; }
  bool Send(std::string bytes);
  void Close();

 private:
  void OnDialled(Tcp::socket socket);
  void Read();
  void WriteNext();
  void End(std::string reason);
  void Tell(std::function<void(const TcpStream::Handlers&)> call);

  NetworkThread& network_ = NetworkThread::Current();
  const Mailbox mailbox_ = State::Current().GetMailbox();

  // The owning state's.
  std::shared_ptr<const TcpStream::Handlers> handlers_;
  bool connected_ = false;
  bool ended_ = false;
  /// Counted when sent and again when written, from both threads.
  std::atomic<std::size_t> unsentBytes_ = 0;

  // The network thread's.
  enum class Phase { Dialling, Open, Ended };
  Phase phase_ = Phase::Dialling;
  std::optional<Tcp::socket> socket_;
  std::deque<std::string> queue_;  // While it is open, the first is being written.
  std::array<char, 64 * 1024> incoming_{};
  bool closeWhenWritten_ = false;
};

}  // namespace tovimar::net::detail

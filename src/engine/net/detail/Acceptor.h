#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Result.h"
#include "engine/net/detail/NetworkThread.h"

namespace tovimar::net::detail {

/// A listening TCP socket that hands out connections on the network thread.
class Acceptor : public std::enable_shared_from_this<Acceptor> {
 public:
  using Handler = std::function<void(Tcp::socket)>;

  static Result<std::shared_ptr<Acceptor>> Listen(NetworkThread& network, const std::string& host,
                                                  std::uint16_t port, Handler handler);

  Acceptor(Tcp::acceptor socket, Handler handler);
  ~Acceptor();
  Acceptor(const Acceptor&) = delete;
  Acceptor& operator=(const Acceptor&) = delete;

  std::uint16_t Port() const { return port_; }
  /// On the network thread. The handler is not called again.
  void Close();

 private:
  void Accept();
  void OnAccepted(const ErrorCode& error, Tcp::socket socket);
  /// Takes the waiting connection with the spare descriptor and closes it at once, so that it is
  /// told no instead of waiting until some other connection ends.
  void RefuseOne();

  Tcp::acceptor socket_;
  asio::steady_timer pause_;
  Handler handler_;
  std::uint16_t port_;
  /// Held for the moment that no other descriptor is left.
  int spare_;
  std::size_t refusals_ = 0;
  std::chrono::steady_clock::time_point lastReport_;
};

}  // namespace tovimar::net::detail

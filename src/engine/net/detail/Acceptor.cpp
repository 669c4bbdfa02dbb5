#include "engine/net/detail/Acceptor.h"

#include "engine/core/Log.h"

namespace tovimar::net::detail {
namespace {

/// Lets descriptors come free instead of spinning when the process has run out of them.
constexpr std::chrono::milliseconds kPauseAfterFailure{200};

}  // namespace

Result<std::shared_ptr<Acceptor>> Acceptor::Listen(NetworkThread& network, const std::string& host,
                                                   std::uint16_t port, Handler handler) {
  try {
    const auto endpoints = Tcp::resolver(network.Context())
                               .resolve(host, std::to_string(port), Tcp::resolver::passive);
    Tcp::acceptor socket(network.Context(), endpoints.begin()->endpoint());
    CloseOnExec(socket.native_handle());
    auto acceptor = std::make_shared<Acceptor>(std::move(socket), std::move(handler));
    network.Post([acceptor] { acceptor->Accept(); });
    return acceptor;
  } catch (const boost::system::system_error& error) {
    return Fail("cannot listen on {}:{}: {}", host, port, error.code().message());
  }
}

Acceptor::Acceptor(Tcp::acceptor socket, Handler handler)
    : socket_(std::move(socket)),
      pause_(socket_.get_executor()),
      handler_(std::move(handler)),
      port_(socket_.local_endpoint().port()) {}

void Acceptor::Close() {
  ErrorCode ignored;
  socket_.close(ignored);
  pause_.cancel();
}

void Acceptor::Accept() {
  socket_.async_accept([self = shared_from_this()](const ErrorCode& error, Tcp::socket socket) {
    self->OnAccepted(error, std::move(socket));
  });
}

void Acceptor::OnAccepted(const ErrorCode& error, Tcp::socket socket) {
  if (!socket_.is_open()) return;
  if (error) {
    log::Warn("Network", "cannot accept on port {}: {}", port_, error.message());
    pause_.expires_after(kPauseAfterFailure);
    pause_.async_wait([self = shared_from_this()](const ErrorCode&) { self->Accept(); });
    return;
  }
  Accept();
  ErrorCode ignored;
  socket.set_option(Tcp::no_delay(true), ignored);
  CloseOnExec(socket.native_handle());
  handler_(std::move(socket));
}

}  // namespace tovimar::net::detail

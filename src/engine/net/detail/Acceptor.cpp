/*
 * Keeps a TCP port listening by starting the next accept whenever one completes. Listen binds the
 * socket and posts the first Accept; from then on OnAccepted hands over the connection, refuses it
 * or pauses, all on the network thread. The pending accept or timer holds the Acceptor alive until
 * Close ends the chain. A spare descriptor is kept so that connections can still be turned away
 * when the process has no others left.
 */
#include "engine/net/detail/Acceptor.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace tovimar::net::detail {
namespace {

/// Lets a fault pass instead of spinning.
constexpr std::chrono::milliseconds kPauseAfterFailure{200};
/// Refusals are counted in between, so that the log cannot be flooded.
constexpr std::chrono::seconds kReportInterval{10};

// Gives -1 when this fails too; OnAccepted then pauses as for any other error.
int OpenSpare() { return open("/dev/null", O_RDONLY | O_CLOEXEC); }

/// By number: a comparison of categories goes wrong across shared libraries.
bool IsOutOfDescriptors(const ErrorCode& error) {
  return error.value() == EMFILE || error.value() == ENFILE;
}

}  // namespace

Result<std::shared_ptr<Acceptor>> Acceptor::Listen(NetworkThread& network, const std::string& host,
                                                   std::uint16_t port, Handler handler) {
  try {
    // Only the first address that the host resolves to is listened on.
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
      port_(socket_.local_endpoint().port()),
      spare_(OpenSpare()) {}

Acceptor::~Acceptor() {
  if (spare_ >= 0) close(spare_);
}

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
  // The refused connection would otherwise stay in the queue and make each new accept fail at
  // once.
  if (IsOutOfDescriptors(error) && spare_ >= 0) {
    RefuseOne();
    return Accept();
  }
  if (error) {
    log::Warn("Network", "cannot accept on port {}: {}", port_, error.message());
    pause_.expires_after(kPauseAfterFailure);
    // The error is ignored even when Close cancels the wait: accepting on a closed socket fails,
    // and OnAccepted then stops at its first check.
    pause_.async_wait([self = shared_from_this()](const ErrorCode&) { self->Accept(); });
    return;
  }
  Accept();
  // The peer may be gone already, which is no reason to throw here.
  ErrorCode ignored;
  socket.set_option(Tcp::no_delay(true), ignored);
  CloseOnExec(socket.native_handle());
  handler_(std::move(socket));
}

void Acceptor::RefuseOne() {
  // Frees one descriptor for accept to use. If another thread gets it first, accept fails and
  // spare_ may end up as -1.
  close(spare_);
  if (const int taken = accept(socket_.native_handle(), nullptr, nullptr); taken >= 0) close(taken);
  spare_ = OpenSpare();
  ++refusals_;
  const auto now = std::chrono::steady_clock::now();
  // After a report, refusals at 3 and 7 seconds are only counted; one at 12 seconds logs all 3 and
  // starts over.
  if (now - lastReport_ < kReportInterval) return;
  lastReport_ = now;
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  log::Warn("Network", "refused {} connections on port {}: all {} descriptors are in use",
            std::exchange(refusals_, 0), port_, limit.rlim_cur);
}

}  // namespace tovimar::net::detail

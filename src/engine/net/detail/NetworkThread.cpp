/*
 * Runs an asio event loop on a thread of its own, with helpers for the sockets used there. Other
 * threads hand it work through Post, or through RunAndWait if they need it finished. Dial opens
 * outgoing connections and reports each outcome once, whether the connection, an error or the
 * deadline comes first.
 */
#include "engine/net/detail/NetworkThread.h"

#include <future>

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <fcntl.h>

#include "engine/core/Log.h"

namespace tovimar::net::detail {
namespace {

// Covers resolving and connecting together.
constexpr std::chrono::seconds kDialTimeout{20};

// Lives as long as a pending handler holds it. `onDone_` doubles as the sign that the outcome is
// still open.
class Dialler : public std::enable_shared_from_this<Dialler> {
 public:
  Dialler(asio::io_context& context, DialHandler onDone)
      : resolver_(context), socket_(context), deadline_(context), onDone_(std::move(onDone)) {}

  void Start(const std::string& host, const std::string& port) {
    deadline_.expires_after(kDialTimeout);
    deadline_.async_wait([self = shared_from_this()](const ErrorCode& cancelled) {
      if (!cancelled) self->Finish(asio::error::timed_out);
    });
    resolver_.async_resolve(
        host, port, Tcp::resolver::numeric_service,
        [self = shared_from_this()](const ErrorCode& error, const Endpoints& endpoints) {
          error ? self->Finish(error) : self->Connect(endpoints);
        });
  }

 private:
  using Endpoints = Tcp::resolver::results_type;

  void Connect(const Endpoints& endpoints) {
    // The deadline does not stop the resolver, so its result may come after the socket has been
    // closed and given away.
    if (!onDone_) return;
    asio::async_connect(socket_, endpoints,
                        [self = shared_from_this()](const ErrorCode& error, const Tcp::endpoint&) {
                          self->Finish(error);
                        });
  }

  void Finish(const ErrorCode& error) {
    // Closing the socket at the deadline makes a pending connect call this again; it then finds
    // the handler gone.
    const DialHandler onDone = std::exchange(onDone_, nullptr);
    if (!onDone) return;
    deadline_.cancel();
    if (error) {
      CloseQuietly(socket_);
    } else {
      ErrorCode ignored;
      socket_.set_option(Tcp::no_delay(true), ignored);
      CloseOnExec(socket_.native_handle());
    }
    // The handler gets a socket in either case, a closed one after an error.
    onDone(error, std::move(socket_));
  }

  Tcp::resolver resolver_;
  Tcp::socket socket_;
  asio::steady_timer deadline_;
  DialHandler onDone_;
};

}  // namespace

NetworkThread::NetworkThread(Runtime&) : thread_([this] { Run(); }) {}

NetworkThread::~NetworkThread() {
  // Posted, so that the loop first runs what was queued before.
  Post([this] { context_.stop(); });
}

void NetworkThread::Run() {
  while (!context_.stopped()) {
    // An exception from a handler leaves run() without stopping the context, so the loop enters it
    // again and the remaining handlers still get their turn.
    try {
      context_.run();
    } catch (const std::exception& error) {
      log::Error("Network", "{}", error.what());
    }
  }
}

void NetworkThread::Stop() {
  Post([this] { context_.stop(); });
  if (thread_.joinable()) thread_.join();
}

void NetworkThread::Post(Task task) { asio::post(context_, std::move(task)); }

void NetworkThread::RunAndWait(const Task& task) {
  // The task is only referred to, which holds because this call waits for it. What it throws comes
  // out of get() on the calling thread. Calling this on the network thread would wait forever.
  const auto job = std::make_shared<std::packaged_task<void()>>(std::cref(task));
  auto done = job->get_future();
  Post([job] { (*job)(); });
  done.get();
}

std::string RemoteIp(const Tcp::socket& socket) {
  ErrorCode error;
  const auto address = socket.remote_endpoint(error).address();
  if (error) return {};
  // A socket that serves both IP versions shows IPv4 peers as mapped IPv6 addresses; unwrapping
  // them gives a peer the same text on either kind of socket.
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
  }
  return address.to_string();
}

void CloseOnExec(int descriptor) { fcntl(descriptor, F_SETFD, FD_CLOEXEC); }

void CloseQuietly(Tcp::socket& socket) {
  ErrorCode ignored;
  socket.close(ignored);
}

void Dial(asio::io_context& context, const std::string& host, const std::string& port,
          DialHandler onDone) {
  std::make_shared<Dialler>(context, std::move(onDone))->Start(host, port);
}

}  // namespace tovimar::net::detail

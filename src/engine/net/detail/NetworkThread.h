#pragma once

#include <functional>
#include <string>
#include <thread>
#include <utility>  // Asio 1.74 uses std::exchange without it.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "engine/runtime/Runtime.h"

namespace tovimar::net::detail {

namespace asio = boost::asio;
using ErrorCode = boost::system::error_code;
using Tcp = asio::ip::tcp;

/// The one thread on which all of a runtime's sockets are read, written and closed.
class NetworkThread {
 public:
  static NetworkThread& Current() { return Runtime::Current().Shared<NetworkThread>(); }

  explicit NetworkThread(Runtime& runtime);
  /// Runs what has been posted, then drops whatever is still under way.
  ~NetworkThread();

  asio::io_context& Context() { return context_; }
  void Post(Task task);
  /// Not to be called on this thread itself.
  void RunAndWait(const Task& task);
  /// Runs what has been posted, and returns when the thread has ended. Not on this thread.
  void Stop();

 private:
  void Run();

  asio::io_context context_{1};
  asio::executor_work_guard<asio::io_context::executor_type> work_{context_.get_executor()};
  std::jthread thread_;
};

/// The numeric address of the other end; empty once the socket is closed.
std::string RemoteIp(const Tcp::socket& socket);
/// Keeps a socket out of the programs that this process starts.
void CloseOnExec(int descriptor);
void CloseQuietly(Tcp::socket& socket);

using DialHandler = std::function<void(const ErrorCode&, Tcp::socket)>;

/// On the network thread: finds and calls a host, giving up after some seconds.
void Dial(asio::io_context& context, const std::string& host, const std::string& port,
          DialHandler onDone);

}  // namespace tovimar::net::detail

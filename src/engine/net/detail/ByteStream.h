#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/detail/NetworkThread.h"

namespace tovimar::net::detail {

/// A TCP connection with or without TLS, as one Asio stream type: Beast's WebSocket is then
/// compiled once, not once for each. Used on the network thread.
class ByteStream {
 public:
  using executor_type = Tcp::socket::executor_type;

  explicit ByteStream(Tcp::socket socket);
  ~ByteStream();

  /// Verifies that the server is `host`. Everything after it is encrypted.
  void StartTls(const std::string& host, std::function<void(const ErrorCode&)> onDone);
  void Close() { CloseQuietly(socket_); }

  executor_type get_executor() { return socket_.get_executor(); }

  template <typename Buffers, typename Handler>
  void async_read_some(const Buffers& buffers, Handler handler) {
    Read({asio::buffer_sequence_begin(buffers), asio::buffer_sequence_end(buffers)},
         Copyable(std::move(handler)));
  }

  template <typename Buffers, typename Handler>
  void async_write_some(const Buffers& buffers, Handler handler) {
    Write({asio::buffer_sequence_begin(buffers), asio::buffer_sequence_end(buffers)},
          Copyable(std::move(handler)));
  }

 private:
  struct Tls;
  using Completion = std::function<void(const ErrorCode&, std::size_t)>;

  template <typename Handler>
  static Completion Copyable(Handler handler) {
    return [shared = std::make_shared<Handler>(std::move(handler))](
               const ErrorCode& error, std::size_t bytes) { (*shared)(error, bytes); };
  }

  void Read(const std::vector<asio::mutable_buffer>& buffers, Completion onDone);
  void Write(const std::vector<asio::const_buffer>& buffers, Completion onDone);

  Tcp::socket socket_;
  std::unique_ptr<Tls> tls_;
};

}  // namespace tovimar::net::detail

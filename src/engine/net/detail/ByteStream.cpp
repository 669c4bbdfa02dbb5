/*
 * Carries bytes over a TCP socket, directly or through a TLS stream laid over the same socket.
 * StartTls switches both directions as soon as it is called, so reads and writes have to wait for
 * its onDone.
 */
#include "engine/net/detail/ByteStream.h"

#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/ssl/stream.hpp>

namespace tovimar::net::detail {
namespace {

asio::ssl::context ClientContext() {
  asio::ssl::context context(asio::ssl::context::tls_client);
  ErrorCode ignored;  // Without the system's authorities no server is trusted.
  context.set_default_verify_paths(ignored);
  context.set_verify_mode(asio::ssl::verify_peer);
  return context;
}

}  // namespace

struct ByteStream::Tls {
  explicit Tls(Tcp::socket& socket) : stream(socket, context) {}

  // Declared before the stream, which is built from it. The stream only refers to the socket,
  // which therefore has to outlive this object.
  asio::ssl::context context = ClientContext();
  asio::ssl::stream<Tcp::socket&> stream;
};

ByteStream::ByteStream(Tcp::socket socket) : socket_(std::move(socket)) {}

// Defined here because Tls is incomplete in the header.
ByteStream::~ByteStream() = default;

void ByteStream::StartTls(const std::string& host, std::function<void(const ErrorCode&)> onDone) {
  tls_ = std::make_unique<Tls>(socket_);
  // Tells a server with several names which certificate to present; like the verify callback, it
  // must be set before the handshake.
  SSL_set_tlsext_host_name(tls_->stream.native_handle(), host.c_str());
  tls_->stream.set_verify_callback(asio::ssl::host_name_verification(host));
  tls_->stream.async_handshake(asio::ssl::stream_base::client, std::move(onDone));
}

void ByteStream::Read(const std::vector<asio::mutable_buffer>& buffers, Completion onDone) {
  if (tls_) return tls_->stream.async_read_some(buffers, std::move(onDone));
  socket_.async_read_some(buffers, std::move(onDone));
}

void ByteStream::Write(const std::vector<asio::const_buffer>& buffers, Completion onDone) {
  if (tls_) return tls_->stream.async_write_some(buffers, std::move(onDone));
  socket_.async_write_some(buffers, std::move(onDone));
}

}  // namespace tovimar::net::detail

#include "engine/net/detail/WebSocketSession.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "engine/core/Text.h"
#include "engine/net/detail/ByteStream.h"
#include "engine/runtime/Process.h"

namespace tovimar::net::detail {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

// Beast finds these two by their arguments.
void beast_close_socket(ByteStream& stream) { stream.Close(); }

template <typename Handler>
void async_teardown(beast::role_type, ByteStream& stream, Handler handler) {
  stream.Close();
  asio::post(stream.get_executor(), beast::bind_front_handler(std::move(handler), ErrorCode()));
}

namespace {

constexpr std::chrono::seconds kHandshakeTimeout{30};
constexpr std::chrono::seconds kCloseTimeout{5};

std::string HostHeader(const url::Parts& address) {
  const bool isV6 = text::Contains(address.host, ":");
  const std::string host = isV6 ? '[' + address.host + ']' : address.host;
  return address.port == 80 || address.port == 443 ? host
                                                   : fmt::format("{}:{}", host, address.port);
}

bool IsSecure(const url::Parts& address) {
  return address.scheme == "wss" || address.scheme == "https";
}

}  // namespace

struct WebSocketSession::Stream {
  explicit Stream(Tcp::socket tcp) : socket(std::move(tcp)) {}

  websocket::stream<ByteStream, /*deflateSupported=*/false> socket;
  beast::flat_buffer incoming;
};

std::shared_ptr<WebSocketSession> WebSocketSession::Create(WebSocket::Handlers handlers,
                                                           WebSocket::Limits limits) {
  return std::make_shared<WebSocketSession>(std::move(handlers), limits);
}

WebSocketSession::WebSocketSession(WebSocket::Handlers handlers, WebSocket::Limits limits)
    : limits_(limits), handlers_(std::make_shared<WebSocket::Handlers>(std::move(handlers))) {}

WebSocketSession::~WebSocketSession() = default;

void WebSocketSession::Connect(std::string_view text, Headers headers) {
  network_.Post([this, self = shared_from_this(), address = url::Parse(text),
                 headers = std::move(headers)] {
    if (!address || !(IsSecure(*address) || address->scheme == "ws" || address->scheme == "http")) {
      return End({.reason = "not a WebSocket address"});
    }
    if (!AreSendable(headers)) return End({.reason = "a header cannot be sent"});
    Dial(network_.Context(), address->host, std::to_string(address->port),
         [this, self, address, headers](const ErrorCode& error, Tcp::socket socket) {
           if (error) return End({.reason = error.message()});
           if (phase_ == Phase::Opening) OnDialled(std::move(socket), *address, headers);
         });
  });
}

void WebSocketSession::Send(Outgoing item) {
  if (leaving_) return;
  leaving_ = item.kind == Outgoing::Kind::Close;
  network_.Post([self = shared_from_this(), item = std::move(item)]() mutable {
    self->Enqueue(std::move(item));
  });
}

void WebSocketSession::Abort() {
  leaving_ = true;
  network_.Post([self = shared_from_this()] { self->End({.reason = "aborted"}); });
}

void WebSocketSession::Adopt(Tcp::socket socket) {
  stream_ = std::make_unique<Stream>(std::move(socket));
  stream_->socket.read_message_max(limits_.messageBytes);
  stream_->socket.auto_fragment(false);
  stream_->socket.control_callback([this](websocket::frame_type type, beast::string_view) {
    if (type != websocket::frame_type::pong) return;
    Tell([](const WebSocket::Handlers& handlers) {
      if (handlers.onPong) handlers.onPong();
    });
  });
  EndAfter(kHandshakeTimeout);
}

void WebSocketSession::Accept(Tcp::socket socket, const Headers& headers) {
  Adopt(std::move(socket));
  websocket::request_type request(beast::http::verb::get, "/", 11);
  for (const auto& [name, value] : headers) request.set(name, value);
  stream_->socket.async_accept(
      request, [self = shared_from_this()](const ErrorCode& error) { self->OnHandshake(error); });
}

void WebSocketSession::OnDialled(Tcp::socket socket, const url::Parts& address,
                                 const Headers& headers) {
  Adopt(std::move(socket));
  if (!IsSecure(address)) return Handshake(address, headers);
  stream_->socket.next_layer().StartTls(
      address.host, [self = shared_from_this(), address, headers](const ErrorCode& error) {
        error ? self->OnHandshake(error) : self->Handshake(address, headers);
      });
}

void WebSocketSession::Handshake(const url::Parts& address, const Headers& headers) {
  stream_->socket.set_option(
      websocket::stream_base::decorator([headers](websocket::request_type& request) {
        for (const auto& [name, value] : headers) request.set(name, value);
      }));
  stream_->socket.async_handshake(
      HostHeader(address), url::Encode(address.Target(), "!$%&'()*+,/:;=?@[]"),
      [self = shared_from_this()](const ErrorCode& error) { self->OnHandshake(error); });
}

void WebSocketSession::OnHandshake(const ErrorCode& error) {
  if (error || phase_ == Phase::Ended) return End({.reason = error.message()});
  if (!ownCloseCode_) deadline_.cancel();
  phase_ = Phase::Open;
  Tell([this](const WebSocket::Handlers& handlers) {
    opened_ = true;
    if (IsOpen() && handlers.onOpen) handlers.onOpen();
  });
  Read();
  WriteNext();
}

void WebSocketSession::Read() {
  if (phase_ != Phase::Open) return;
  stream_->socket.async_read(
      stream_->incoming,
      [self = shared_from_this()](const ErrorCode& error, std::size_t) { self->OnRead(error); });
}

void WebSocketSession::OnRead(const ErrorCode& error) {
  if (error == websocket::error::closed) {
    const auto& said = stream_->socket.reason();
    return End({.code = said.code, .reason = said.reason.c_str()});
  }
  if (error && ownCloseCode_) return End({.code = *ownCloseCode_});
  if (error) return End({.reason = error.message()});
  if (phase_ != Phase::Open) return;

  std::string message = beast::buffers_to_string(stream_->incoming.data());
  stream_->incoming.clear();
  // The next message is read once this one has its turn, so a busy state slows the peer down.
  Tell([this, message = std::move(message)](const WebSocket::Handlers& handlers) {
    network_.Post([self = shared_from_this()] { self->Read(); });
    if (!leaving_ && handlers.onMessage) handlers.onMessage(message);
  });
}

void WebSocketSession::Enqueue(Outgoing item) {
  if (phase_ == Phase::Ended) return;
  // Nothing follows a close.
  if (ownCloseCode_) return;
  if (item.kind != Outgoing::Kind::Close && unsentBytes_ > 0 &&
      unsentBytes_ + item.bytes.size() > limits_.unsentBytes) {
    return Overflow();
  }
  if (item.kind == Outgoing::Kind::Close) {
    ownCloseCode_ = item.closeCode;
    EndAfter(kCloseTimeout);
  }
  unsentBytes_ += item.bytes.size();
  queue_.push_back(std::move(item));
  if (queue_.size() == 1) WriteNext();
}

void WebSocketSession::Overflow() {
  unread_ = true;
  {
    // While it is open the first is being written, and must be finished before the close.
    std::deque<Outgoing> writing;
    if (phase_ == Phase::Open && !queue_.empty()) writing.push_back(std::move(queue_.front()));
    queue_.swap(writing);
  }
  unsentBytes_ = queue_.empty() ? 0 : queue_.front().bytes.size();
  GiveBackFreeMemory();
  Enqueue({.kind = Outgoing::Kind::Close, .closeCode = WebSocket::kPolicyViolation});
}

void WebSocketSession::WriteNext() {
  if (phase_ != Phase::Open || queue_.empty()) return;
  const Outgoing& item = queue_.front();
  auto& socket = stream_->socket;
  auto onWritten = [self = shared_from_this()](const ErrorCode& error, std::size_t = 0) {
    self->OnWritten(error);
  };
  if (item.kind == Outgoing::Kind::Ping) return socket.async_ping({}, std::move(onWritten));
  if (item.kind == Outgoing::Kind::Close) {
    return socket.async_close(websocket::close_reason(item.closeCode), std::move(onWritten));
  }
  socket.binary(item.kind == Outgoing::Kind::Binary);
  socket.async_write(asio::buffer(item.bytes), std::move(onWritten));
}

void WebSocketSession::OnWritten(const ErrorCode& error) {
  if (queue_.front().kind == Outgoing::Kind::Close) return End({.code = *ownCloseCode_});
  if (error) return End({.reason = error.message()});
  unsentBytes_ -= queue_.front().bytes.size();
  queue_.pop_front();
  WriteNext();
}

void WebSocketSession::End(WebSocket::Closure closure) {
  if (std::exchange(phase_, Phase::Ended) == Phase::Ended) return;
  deadline_.cancel();
  if (stream_) stream_->socket.next_layer().Close();
  if (unread_) {
    closure = {
        .code = WebSocket::kPolicyViolation, .reason = "the peer does not read", .unread = true};
  }
  Tell([this, closure = std::move(closure)](const WebSocket::Handlers& handlers) {
    leaving_ = true;
    ForgetHandlers();
    if (handlers.onClose) handlers.onClose(closure);
  });
}

void WebSocketSession::EndAfter(Duration limit) {
  deadline_.expires_after(limit);
  deadline_.async_wait([self = shared_from_this()](const ErrorCode& cancelled) {
    if (!cancelled) self->End({.reason = "timed out"});
  });
}

void WebSocketSession::Tell(std::function<void(const WebSocket::Handlers&)> call) {
  mailbox_.Post([self = shared_from_this(), call = std::move(call)] {
    if (const auto handlers = self->handlers_) call(*handlers);
  });
}

}  // namespace tovimar::net::detail

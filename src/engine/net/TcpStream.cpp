/*
 * Runs a TCP connection between two sides, the state that owns the stream and the network context.
 * Calls from the state are posted through network_, where phase_, socket_ and queue_ are used;
 * results return through Tell and the mailbox, where ended_ and handlers_ are used. The posted
 * tasks hold the session by shared pointer, so it can outlive its TcpStream and finish writing.
 */
#include "engine/net/TcpStream.h"

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "engine/net/detail/TcpSession.h"

namespace tovimar::net {

std::unique_ptr<TcpStream> TcpStream::Connect(std::string_view host, std::uint16_t port,
                                              Handlers handlers) {
  // Connect calls shared_from_this, which needs a shared owner to exist, so the dialling cannot
  // move into the constructor.
  auto session = std::make_shared<detail::TcpSession>(std::move(handlers));
  session->Connect(std::string(host), port);
  return std::make_unique<TcpStream>(std::move(session));
}

TcpStream::TcpStream(std::shared_ptr<detail::TcpSession> session) : session_(std::move(session)) {}

TcpStream::~TcpStream() { session_->Close(); }

bool TcpStream::IsOpen() const { return session_->IsOpen(); }

bool TcpStream::Send(std::string bytes) { return session_->Send(std::move(bytes)); }

void TcpStream::Close() { session_->Close(); }

namespace detail {
namespace {

constexpr std::size_t kMaxUnsentBytes = std::size_t{16} << 20;

}  // namespace

TcpSession::TcpSession(TcpStream::Handlers handlers)
    : handlers_(std::make_shared<TcpStream::Handlers>(std::move(handlers))) {}

void TcpSession::Connect(std::string host, std::uint16_t port) {
  network_.Post([this, self = shared_from_this(), host = std::move(host), port] {
    Dial(network_.Context(), host, std::to_string(port),
         [this, self](const ErrorCode& error, Tcp::socket socket) {
           if (error) return End(error.message());
           // Close may have ended the session during the dial; the new socket is then discarded.
           if (phase_ == Phase::Dialling) OnDialled(std::move(socket));
         });
  });
}

bool TcpSession::Send(std::string bytes) {
  if (ended_) return false;
  if (unsentBytes_ + bytes.size() > kMaxUnsentBytes) return false;
  // Counted here and not in the posted task, so a burst of sends cannot pass the limit before the
  // network side catches up. With 15 MiB unsent, a 2 MiB string is refused whole.
  unsentBytes_ += bytes.size();
  network_.Post([self = shared_from_this(), bytes = std::move(bytes)]() mutable {
    if (self->phase_ == Phase::Ended) return;
    self->queue_.push_back(std::move(bytes));
    // A size of 1 means that no write was under way; otherwise the current one moves on to this
    // string when it completes. Before the connection is made WriteNext returns at once, and
    // OnDialled starts the queue.
    if (self->queue_.size() == 1) self->WriteNext();
  });
  return true;
}

void TcpSession::Close() {
  if (ended_) return;
  ended_ = true;
  // Calls that already wait in the mailbox now find no handlers and do nothing, which also keeps
  // onClose from being called.
  handlers_.reset();
  network_.Post([self = shared_from_this()] {
    // While dialling, or with nothing queued, the session ends at once; otherwise the last write
    // ends it.
    if (self->phase_ != Phase::Open || self->queue_.empty()) return self->End("closed");
    self->closeWhenWritten_ = true;
  });
}

void TcpSession::OnDialled(Tcp::socket socket) {
  socket_.emplace(std::move(socket));
  phase_ = Phase::Open;
  Tell([this](const TcpStream::Handlers& handlers) {
    connected_ = true;
    if (handlers.onConnected) handlers.onConnected();
  });
  Read();
  WriteNext();
}

void TcpSession::Read() {
  if (phase_ != Phase::Open) return;
  socket_->async_read_some(
      asio::buffer(incoming_), [self = shared_from_this()](const ErrorCode& error, std::size_t n) {
        if (error)
          return self->End(error == asio::error::eof ? "the peer closed" : error.message());
        // Copied because the next read fills incoming_ again.
        std::string chunk(self->incoming_.data(), n);
        // The next chunk is read once this one has its turn, so a busy state slows the peer down.
        self->Tell([self, chunk = std::move(chunk)](const TcpStream::Handlers& handlers) mutable {
          self->network_.Post([self] { self->Read(); });
          if (!self->ended_ && handlers.onData) handlers.onData(std::move(chunk));
        });
      });
}

void TcpSession::WriteNext() {
  if (phase_ != Phase::Open || queue_.empty()) return;
  asio::async_write(*socket_, asio::buffer(queue_.front()),
                    [self = shared_from_this()](const ErrorCode& error, std::size_t) {
                      if (error) return self->End(error.message());
                      self->unsentBytes_ -= self->queue_.front().size();
                      self->queue_.pop_front();
                      if (self->queue_.empty() && self->closeWhenWritten_) {
                        return self->End("closed");
                      }
                      self->WriteNext();
                    });
}

void TcpSession::End(std::string reason) {
  // Closing the socket makes a pending read or write fail and call End again; only the first call
  // counts, and its reason is the one reported.
  if (std::exchange(phase_, Phase::Ended) == Phase::Ended) return;
  if (socket_) CloseQuietly(*socket_);
  queue_.clear();
  // Posted behind the chunks already told, so onClose comes after them. ended_ is set first, so a
  // Send from within onClose is refused.
  Tell([this, reason = std::move(reason)](const TcpStream::Handlers& handlers) {
    ended_ = true;
    handlers_.reset();
    if (handlers.onClose) handlers.onClose(reason);
  });
}

void TcpSession::Tell(std::function<void(const TcpStream::Handlers&)> call) {
  mailbox_.Post([self = shared_from_this(), call = std::move(call)] {
    // The local copy keeps the handlers alive while one runs, even if it closes or destroys the
    // stream and so resets handlers_.
    if (const auto handlers = self->handlers_) call(*handlers);
  });
}

}  // namespace detail
}  // namespace tovimar::net

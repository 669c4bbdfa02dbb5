#include "engine/net/detail/Link.h"

#include "engine/core/Log.h"
#include "engine/data/BigEndian.h"

namespace tovimar::net::detail {
namespace {

constexpr std::size_t kLengthBytes = 4;
/// What a queued frame weighs beside its bytes, so that tiny ones cannot pile up either.
constexpr std::size_t kFrameOverhead = 256;
constexpr std::size_t kMaxLentBytes = 256 << 10;
constexpr std::chrono::seconds kLinger{5};
constexpr std::size_t kFirstRoom = 1024;
constexpr std::size_t kMostExtraRoom = 64 << 10;
/// The room of a written batch that a link keeps for its next; what a burst took, such as the
/// lists at a login, is given back.
constexpr std::size_t kMostKeptRoom = 4 << 10;

std::size_t ReadLength(std::string_view bytes) {
  return static_cast<std::size_t>(big_endian::Read(bytes.substr(0, kLengthBytes)));
}

}  // namespace

// A link's messages nearly all go to one state and file, so their encoded address is kept.
void Link::AppendFrame(const Address& to, const EncodedBody& body) {
  if (to.state != headState_ || to.file != headFile_ || head_.empty()) {
    headState_ = to.state;
    headFile_ = to.file;
    head_.assign(kLengthBytes, '\0');
    Envelope::AppendAddress(head_, to.state, to.file);
  }
  const std::size_t start = queued_.size();
  const std::size_t size = head_.size() + body.Bytes().size();
  // Room for as much again, so that a burst does not copy the queue at every message.
  if (queued_.capacity() - start < size) {
    const std::size_t needed = start + size;
    queued_.reserve(std::max(needed + std::min(needed, kMostExtraRoom), kFirstRoom));
  }
  queued_ += head_;
  queued_ += body.Bytes();
  big_endian::Write(queued_.data() + start, kLengthBytes, size - kLengthBytes);
}

namespace {

/// What this thread's present turn has sent to, in order, so that each link is written once for all
/// that the turn gave it and each network thread is woken once for all of its links.
thread_local std::vector<std::shared_ptr<Link>> unflushed;
/// Beyond this a link is written without waiting for the turn's end.
constexpr std::size_t kMostGathered = 64 << 10;

}  // namespace

void Link::FlushWhatTheTurnSent() {
  for (const auto& link : std::exchange(unflushed, {})) link->Hurry();
}

bool Link::GatherUntilTurnEnd() {
  if (unflushed.empty() && !AtEndOfTurn(&FlushWhatTheTurnSent)) return false;
  unflushed.push_back(shared_from_this());
  return true;
}

void Link::Hurry() {
  {
    const std::scoped_lock lock(mutex_);
    if (!std::exchange(awaitsTurnEnd_, false)) return;
  }
  owner_.RequestFlush(shared_from_this());
}

Link::Link(LinkOwner& owner, NetworkThread& network, std::string peer, const MessageLimits& limits,
           std::size_t maxUnsentBytes, std::size_t lane)
    : owner_(owner),
      network_(network),
      peer_(std::move(peer)),
      limits_(limits),
      maxUnsentBytes_(maxUnsentBytes),
      lane_(lane),
      socket_(network.Context()),
      linger_(network.Context()) {}

std::optional<std::string> Link::Ip() const {
  const std::scoped_lock lock(mutex_);
  return ip_.empty() ? std::nullopt : std::optional(ip_);
}

void Link::Open(Tcp::socket socket, bool tcpKeepAlive, bool isCaller) {
  {
    const std::scoped_lock lock(mutex_);
    if (phase_ != Phase::Dialling) return;
    phase_ = Phase::Open;
    ip_ = RemoteIp(socket);
  }
  changed_.notify_all();
  socket_ = std::move(socket);
  ErrorCode ignored;
  socket_.non_blocking(true, ignored);
  socket_.set_option(asio::socket_base::keep_alive(tcpKeepAlive), ignored);
  wasOpen_ = true;
  lastRead_ = lastWrite_ = Clock::now();
  if (isCaller) Admit(false);
  owner_.OnOpened(*this);
  AwaitBytes();
}

// Sending

SendResult Link::Readiness() const {
  if (phase_ == Phase::Dialling) return SendResult::Connecting;
  if (phase_ != Phase::Open) return SendResult::UnknownPeer;
  return queued_.size() + inFlightBytes_ > maxUnsentBytes_ ? SendResult::Congested
                                                           : SendResult::Taken;
}

SendResult Link::Send(const Address& to, const EncodedBody& body) {
  {
    const std::scoped_lock lock(mutex_);
    if (const SendResult result = Readiness(); result != SendResult::Taken) return result;
    AppendFrame(to, body);
    if (!std::exchange(flushing_, true)) {
      awaitsTurnEnd_ = GatherUntilTurnEnd();
      if (awaitsTurnEnd_) return SendResult::Taken;
    } else if (!awaitsTurnEnd_ || queued_.size() < std::min(kMostGathered, maxUnsentBytes_ / 4)) {
      return SendResult::Taken;
    }
    awaitsTurnEnd_ = false;
  }
  owner_.RequestFlush(shared_from_this());
  return SendResult::Taken;
}

SendResult Link::SendAndWait(const Address& to, const EncodedBody& body, Duration timeout) {
  // Room comes only from what has gone out.
  Hurry();
  {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] {
      const SendResult result = Readiness();
      return result == SendResult::Taken || result == SendResult::UnknownPeer;
    });
  }
  return Send(to, body);
}

void Link::Flush() {
  while (written_ == writing_.size()) {
    std::unique_lock lock(mutex_);
    // The written room goes back to the queue. Freed here, it would go back to the allocator of
    // the thread that queued into it, whose lock that thread's next frames would then wait on:
    // under load, most of the server's futex calls were those two threads meeting there.
    writing_.clear();
    if (writing_.capacity() > kMostKeptRoom) std::string().swap(writing_);
    writing_.swap(queued_);
    written_ = 0;
    inFlightBytes_ = writing_.size();
    flushing_ = !writing_.empty();
    const bool leaving = phase_ == Phase::Leaving;
    lock.unlock();
    changed_.notify_all();

    if (writing_.empty()) return leaving ? Linger() : void();
    Write();
  }
  if (!socket_.is_open()) return;
  socket_.async_write_some(asio::buffer(writing_) + written_,
                           [self = shared_from_this()](const ErrorCode& error, std::size_t size) {
                             if (error) return self->Close(error.message());
                             self->written_ += size;
                             self->Flush();
                           });
}

// Nearly always the socket takes everything at once, which spares a round through the event loop.
void Link::Write() {
  ErrorCode error;
  written_ = socket_.write_some(asio::buffer(writing_), error);
  lastWrite_ = Clock::now();
  if (error && error != asio::error::would_block) Close(error.message());
}

// Receiving

// A read that is under way asks the event loop for nothing more, where a wait for readability
// would register the socket anew each time.
void Link::AwaitBytes() {
  socket_.async_read_some(asio::buffer(first_),
                          [self = shared_from_this()](const ErrorCode& error, std::size_t size) {
                            error ? self->Close(error.message()) : self->Receive(size);
                          });
}

void Link::Receive(std::size_t firstBytes) {
  if (!socket_.is_open()) return;
  const std::span<char> buffer = owner_.ReadBuffer();
  std::copy_n(first_.begin(), firstBytes, buffer.begin());
  std::size_t size = firstBytes;
  if (firstBytes == first_.size()) {
    ErrorCode error;
    size += socket_.read_some(asio::buffer(buffer.data() + size, buffer.size() - size), error);
    if (error && error != asio::error::would_block) return Close(error.message());
  }
  if (dropped_) return AwaitBytes();
  lastRead_ = Clock::now();

  if (partial_.empty()) {
    partial_ = TakeFrames({buffer.data(), size});
  } else {
    partial_.append(buffer.data(), size);
    const std::string_view rest = TakeFrames(partial_);
    if (rest.size() < partial_.size()) std::string(rest).swap(partial_);
  }

  if (!std::exchange(heldBack_, false)) return AwaitBytes();
  paused_ = true;
  Proceed();
}

std::string_view Link::TakeFrames(std::string_view bytes) {
  const auto self = shared_from_this();
  while (bytes.size() >= kLengthBytes && !dropped_) {
    const std::size_t length = ReadLength(bytes);
    if (length > limits_.frameBytes) {
      log::Info("Transport", "{} sent a frame of {} bytes", peer_, length);
      Drop("frame too large");
    } else if (bytes.size() - kLengthBytes < length) {
      break;
    } else {
      if (length > 0) owner_.OnFrame(self, bytes.substr(kLengthBytes, length));
      bytes.remove_prefix(kLengthBytes + length);
    }
  }
  return dropped_ ? std::string_view() : bytes;
}

void Link::Lend(std::size_t bytes, bool holdBack) {
  const std::size_t lent = lentBytes_ += bytes + kFrameOverhead;
  heldBack_ = heldBack_ || holdBack || lent > kMaxLentBytes;
}

void Link::Repay(std::size_t bytes) {
  if ((lentBytes_ -= bytes + kFrameOverhead) == 0 && awaitsRepayment_) {
    network_.Post([self = shared_from_this()] { self->Proceed(); });
  }
}

void Link::Proceed() {
  awaitsRepayment_ = true;
  if (lentBytes_ > 0) return;
  awaitsRepayment_ = false;

  if (socket_.is_open()) {
    lastRead_ = Clock::now();
    if (std::exchange(paused_, false)) AwaitBytes();
  } else if (!std::exchange(ended_, true)) {
    std::unique_lock lock(mutex_);
    const std::string reason = reason_;
    lock.unlock();
    owner_.OnEnded(*this, wasOpen_, reason);
  }
}

// Ending

void Link::Supervise(const TransportSettings& settings, Clock::time_point now) {
  if (!socket_.is_open() || dropped_) return;
  if (settings.idleTimeout && !paused_ && now - lastRead_ >= settings.idleTimeoutPeriod) {
    return Close("idle for too long");
  }
  // What waits in a busy state's queue may be the very login.
  if (const Clock::rep since = unadmittedSince_;
      settings.admission && since != 0 && lentBytes_ == 0 &&
      now - Clock::time_point(Clock::duration(since)) >= settings.admissionPeriod) {
    log::Debug("Transport", "{} was not admitted within {} ms", peer_,
               settings.admissionPeriod.count());
    return Close("not admitted in time");
  }
  if (!settings.keepAlive || now - lastWrite_ < settings.keepAlivePeriod) return;
  {
    const std::scoped_lock lock(mutex_);
    if (std::exchange(flushing_, true)) return;
    queued_.append(kLengthBytes, '\0');
  }
  Flush();
}

void Link::Admit(bool admitted) {
  // Zero means admitted, so a clock that reads zero is taken a tick later.
  unadmittedSince_ =
      admitted ? 0 : std::max<Clock::rep>(Clock::now().time_since_epoch().count(), 1);
}

void Link::Drop(std::string_view reason) {
  dropped_ = true;
  {
    const std::scoped_lock lock(mutex_);
    if (phase_ == Phase::Leaving || phase_ == Phase::Closed) return;
    phase_ = Phase::Leaving;
    reason_ = reason;
  }
  changed_.notify_all();
  network_.Post([self = shared_from_this()] { self->Leave(); });
}

void Link::Leave() {
  if (!socket_.is_open()) return Close({});
  linger_.expires_after(kLinger);
  linger_.async_wait([self = shared_from_this()](const ErrorCode&) { self->Close({}); });
  std::unique_lock lock(mutex_);
  if (flushing_) return;
  lock.unlock();
  Linger();
}

// The peer closes in turn. Closing first, with its bytes unread, could cost it the last message.
void Link::Linger() {
  ErrorCode ignored;
  socket_.shutdown(Tcp::socket::shutdown_send, ignored);
}

void Link::Abandon() {
  ended_ = dropped_ = true;
  Close({});
}

void Link::Close(std::string_view reason) {
  {
    const std::scoped_lock lock(mutex_);
    if (phase_ == Phase::Closed) return;
    if (std::exchange(phase_, Phase::Closed) != Phase::Leaving) reason_ = reason;
    std::string().swap(queued_);
  }
  changed_.notify_all();
  linger_.cancel();
  CloseQuietly(socket_);
  Proceed();
}

}  // namespace tovimar::net::detail

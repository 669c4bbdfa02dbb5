#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/Transport.h"
#include "engine/net/detail/NetworkThread.h"

namespace tovimar::net::detail {

class Link;

/// What a link needs of whoever holds it.
class LinkOwner {
 public:
  /// On any thread: Link::Flush is to be called soon.
  virtual void RequestFlush(std::shared_ptr<Link> link) = 0;

  // On the network thread.
  virtual std::span<char> ReadBuffer() = 0;
  virtual void OnOpened(const Link& link) = 0;
  virtual void OnFrame(const std::shared_ptr<Link>& link, std::string_view frame) = 0;
  /// Once: it is closed, and all that it brought has been handled.
  virtual void OnEnded(const Link& link, bool wasOpen, std::string_view reason) = 0;

 protected:
  ~LinkOwner() = default;
};

/// One TCP connection of the transport: its framing, and the flow control in both directions.
/// An idle link holds no buffers but a small one for the start of what comes next, since a server
/// has thousands.
class Link : public std::enable_shared_from_this<Link> {
 public:
  using Clock = std::chrono::steady_clock;

  /// `lane` tells the owner which of its network threads `network` is.
  Link(LinkOwner& owner, NetworkThread& network, std::string peer, const MessageLimits& limits,
       std::size_t maxUnsentBytes, std::size_t lane = 0);

  // On any thread.
  const std::string& Peer() const { return peer_; }
  std::size_t Lane() const { return lane_; }
  const MessageLimits& Limits() const { return limits_; }
  std::optional<std::string> Ip() const;
  SendResult Send(const Address& to, const EncodedBody& body);
  SendResult SendAndWait(const Address& to, const EncodedBody& body, Duration timeout);
  /// Takes no more messages, discards those it has brought, and closes after the last write.
  void Drop(std::string_view reason);
  void Admit(bool admitted);
  bool IsDropped() const { return dropped_; }
  /// A state is done with a frame that was announced by Lend.
  void Repay(std::size_t bytes);

  // On the network thread.
  /// A link that this side called is admitted from the start.
  void Open(Tcp::socket socket, bool tcpKeepAlive, bool isCaller = false);
  void Flush();
  /// A frame has gone to a state. With `holdBack`, no more are read until all are repaid.
  void Lend(std::size_t bytes, bool holdBack);
  void Supervise(const TransportSettings& settings, Clock::time_point now);
  void Close(std::string_view reason);
  /// Closes without a word to the owner, then or later.
  void Abandon();
  /// True the first time only, so that a peer cannot fill the log.
  bool MayWarn() { return !std::exchange(warned_, true); }

 private:
  enum class Phase { Dialling, Open, Leaving, Closed };

  SendResult Readiness() const;
  /// Under the lock: frames `body` onto the queue.
  void AppendFrame(const Address& to, const EncodedBody& body);
  /// Under the lock: whether the flush is left for the end of the present turn of a state.
  bool GatherUntilTurnEnd();
  /// Asks the owner now for a flush that waits for the end of a turn, on whichever thread.
  void Hurry();
  static void FlushWhatTheTurnSent();
  void AwaitBytes();
  void Receive(std::size_t firstBytes);
  std::string_view TakeFrames(std::string_view bytes);
  void Write();
  void Leave();
  void Linger();
  /// Goes on with what waits for every frame to be repaid: reading, or the report of the end.
  void Proceed();

  LinkOwner& owner_;
  NetworkThread& network_;
  const std::string peer_;
  const MessageLimits limits_;
  const std::size_t maxUnsentBytes_;
  const std::size_t lane_;

  std::atomic<bool> dropped_ = false;
  std::atomic<std::size_t> lentBytes_ = 0;
  std::atomic<bool> awaitsRepayment_ = false;
  /// Since when it has awaited admission; zero once it is admitted.
  std::atomic<Clock::rep> unadmittedSince_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Phase phase_ = Phase::Dialling;
  std::string ip_;
  std::string reason_;
  std::string queued_;
  /// The length's place and the encoded address of the last frame that was queued.
  std::string head_, headState_, headFile_;
  std::size_t inFlightBytes_ = 0;
  bool flushing_ = false;
  bool awaitsTurnEnd_ = false;

  // The network thread's.
  Tcp::socket socket_;
  asio::steady_timer linger_;
  std::string partial_;
  /// Most messages fit; what does not is read on into the owner's buffer.
  std::array<char, 1024> first_{};
  std::string writing_;
  std::size_t written_ = 0;
  Clock::time_point lastRead_;
  Clock::time_point lastWrite_;
  bool wasOpen_ = false;
  bool heldBack_ = false;
  bool paused_ = false;
  bool ended_ = false;
  bool warned_ = false;
};

}  // namespace tovimar::net::detail

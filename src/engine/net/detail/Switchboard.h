#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <vector>

#include "engine/net/detail/Acceptor.h"
#include "engine/net/detail/Link.h"

namespace tovimar::net::detail {

/// The transport's tables: which link a peer has, and which state and file a frame goes to.
/// Thread-safe; Transport documents the public operations.
class Switchboard final : public LinkOwner, public std::enable_shared_from_this<Switchboard> {
 public:
  using EventHandler = std::function<void(const NetworkEvent&)>;

  explicit Switchboard(Runtime& runtime);
  ~Switchboard();
  Switchboard(const Switchboard&) = delete;
  Switchboard& operator=(const Switchboard&) = delete;
  /// Sends what can go at once and closes every socket.
  void ShutDown();

  TransportSettings Settings() const;
  void Configure(const TransportSettings& settings);
  void AddPublicFile(std::string_view file, int id);
  Result<std::uint16_t> Listen(const std::string& host, std::uint16_t port);
  std::optional<std::uint16_t> ListeningPort() const;
  void StopListening();
  Subscription AddPeer(const std::string& peer, std::string_view host, std::string_view port);
  Subscription OnEvent(EventHandler handler);

  std::shared_ptr<Link> Find(std::string_view peer) const;
  /// Null for a peer that has neither a link nor an address.
  std::shared_ptr<Link> FindOrDial(std::string_view peer);
  void Drop(std::string_view peer, std::string_view reason);

 private:
  struct Destination {
    std::string host;
    std::string port;
  };
  struct Listener {
    Mailbox mailbox;
    std::weak_ptr<const EventHandler> handler;
  };
  struct Route {
    std::shared_ptr<const MessageHandler> handler;
    Mailbox mailbox;
    std::size_t queueSize = 0;
  };
  struct Delivery {
    Mailbox mailbox;
    Task task;
    std::shared_ptr<Link> link;
    std::size_t size = 0;
  };
  /// A network thread and what only it touches. The first is the runtime's own, which also
  /// listens and calls out.
  struct Lane {
    explicit Lane(NetworkThread& thread)
        : thread(thread), supervision(thread.Context()), gathering(thread.Context()) {}

    NetworkThread& thread;
    std::mutex flushMutex;
    std::vector<std::shared_ptr<Link>> toFlush;
    std::map<const Link*, std::shared_ptr<Link>> unended;  // Dropped links too.
    asio::steady_timer supervision;
    /// Holds the writes back for a moment, so that one write carries what several turns sent.
    asio::steady_timer gathering;
    Link::Clock::time_point lastFlush;
    bool isShutDown = false;
    /// Frames read in this round of the thread, which go to their states together.
    std::vector<Delivery> deliveries;
  };
  static constexpr std::size_t kMostLanes = 64;

  void RequestFlush(std::shared_ptr<Link> link) override;
  std::span<char> ReadBuffer() override;
  void OnOpened(const Link& link) override;
  void OnFrame(const std::shared_ptr<Link>& link, std::string_view frame) override;
  void OnEnded(const Link& link, bool wasOpen, std::string_view reason) override;

  void OnAccepted(Tcp::socket socket);
  /// Under the lock, for the next connection that is accepted.
  std::size_t ChooseLane();
  void AddLanes(std::size_t count);
  Lane& LaneOf(const Link& link) const { return *lanes_[link.Lane()]; }
  void GatherWrites(Lane& lane);
  void FlushRequested(Lane& lane);
  void DeliverGathered(Lane& lane);
  void Supervise(Lane& lane);
  std::optional<Route> FindRoute(const Envelope& envelope) const;
  void Announce(const NetworkEvent& event) const;

  Runtime& runtime_;
  NetworkThread& network_;
  std::vector<std::unique_ptr<NetworkThread>> ownThreads_;
  /// A lane is never removed, so the first `laneCount_` may be read without a lock.
  std::array<std::unique_ptr<Lane>, kMostLanes> lanes_;
  std::atomic<std::size_t> laneCount_ = 0;

  mutable std::shared_mutex mutex_;
  TransportSettings settings_;
  StringMap<std::string> publicFiles_;  // By path and by id.
  StringMap<std::shared_ptr<const Destination>> destinations_;
  StringMap<std::shared_ptr<Link>> links_;
  std::vector<Listener> listeners_;
  std::shared_ptr<Acceptor> acceptor_;
  /// Of the open links of callers.
  StringMap<std::size_t> callersByIp_;
  std::set<std::string, std::less<>> refusedIps_;

  std::map<const Link*, std::string> callerIps_;
  std::uint64_t callers_ = 0;
  std::size_t nextLane_ = 0;
};

}  // namespace tovimar::net::detail

#pragma once

#include <array>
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

  void RequestFlush(std::shared_ptr<Link> link) override;
  std::span<char> ReadBuffer() override { return readBuffer_; }
  void OnOpened(const Link& link) override;
  void OnFrame(const std::shared_ptr<Link>& link, std::string_view frame) override;
  void OnEnded(const Link& link, bool wasOpen, std::string_view reason) override;

  void OnAccepted(Tcp::socket socket);
  void FlushRequested();
  void Supervise();
  std::optional<Route> FindRoute(const Envelope& envelope) const;
  void Announce(const NetworkEvent& event) const;

  Runtime& runtime_;
  NetworkThread& network_;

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

  std::mutex flushMutex_;
  std::vector<std::shared_ptr<Link>> toFlush_;

  // The network thread's.
  std::map<const Link*, std::shared_ptr<Link>> unended_;  // Dropped links too.
  std::map<const Link*, std::string> callerIps_;
  std::array<char, 64 << 10> readBuffer_{};
  asio::steady_timer supervision_;
  std::uint64_t callers_ = 0;
};

}  // namespace tovimar::net::detail

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Subscription.h"
#include "engine/net/Wire.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::net {

namespace detail {
class Link;
class Switchboard;
}  // namespace detail

/// The link that a sender used last, kept by one that sends a peer many messages so that each
/// need not be looked up. Belongs to one state.
class KnownLink {
 private:
  friend class Transport;
  std::weak_ptr<detail::Link> link_;
};

/// The times are real times, whatever the runtime's clock.
struct TransportSettings {
  bool tcpKeepAlive = false;
  /// Sends an empty frame over a link that has been quiet for `keepAlivePeriod`.
  bool keepAlive = false;
  std::chrono::milliseconds keepAlivePeriod = std::chrono::seconds(30);
  /// Drops a link over which nothing has arrived for `idleTimeoutPeriod`.
  bool idleTimeout = false;
  std::chrono::milliseconds idleTimeoutPeriod = std::chrono::minutes(2);
  /// Drops a caller that has gone `admissionPeriod` without being admitted (Transport::Admit).
  bool admission = false;
  std::chrono::milliseconds admissionPeriod = std::chrono::seconds(10);
  /// A caller from an address that has this many links open already is refused at once; 0 is no
  /// limit.
  std::size_t maxCallersPerAddress = 0;

  Compression compression;
  Compression udpCompression{.threshold = 16384};

  /// Threads over which the callers' links are spread, each link staying on one. At least one,
  /// at most 64; more may be asked for later, but never fewer.
  std::size_t networkThreads = 1;

  /// While this many tasks wait in the main state, links that add to them are not read further.
  /// Nothing is lost: the peers are slowed down.
  std::size_t mainQueueSize = 500;
  std::size_t workerQueueSize = 5000;

  /// For peers that called this process.
  MessageLimits fromCallers;
  /// For peers that this process called. Wider, so that whatever a server has accepted from one
  /// client it can wrap up and pass on to another.
  MessageLimits fromCalled{.frameBytes = std::size_t{64} << 20,
                           .inflatedBytes = std::size_t{128} << 20,
                           .values = 16'000'000,
                           .depth = 64};
  /// A peer that has left this much unread gets nothing more.
  std::size_t maxUnsentBytes = std::size_t{16} << 20;
};

enum class SendResult {
  Taken,
  /// There is no link yet; one is being opened. The message is dropped.
  Connecting,
  /// No link, and none could be opened.
  UnknownPeer,
  /// The peer has left too much unread.
  Congested,
};

struct NetworkEvent {
  enum class Code { Connected, Disconnected };
  Code code;
  std::string peer;
  std::string reason;
};

/// Carries messages between the runtime states of different processes over TCP. One link reaches
/// every state of its peer, but only the files that the peer has published. A message arrives at
/// the handler that Runtime::RegisterFile names, with Message::peer set by this side.
///
/// There is one for each Runtime, and all of it may be called from any state.
class Transport {
 public:
  /// In an address, the name of the peer's main state.
  static constexpr std::string_view kPeerMainState = "gl";

  static Transport& Current() { return Runtime::Current().Shared<Transport>(); }

  explicit Transport(Runtime& runtime);
  ~Transport();

  TransportSettings Settings() const;
  /// Limits apply to the links that are opened afterwards.
  void Configure(const TransportSettings& settings);

  /// Lets peers address `file` by its path or by `id`.
  void AddPublicFile(std::string_view file, int id);

  /// Starts to take calls, and gives the port; "0" takes a free one. Callers are named "~1", "~2"…
  Result<std::uint16_t> Listen(std::string_view host, std::string_view port);
  std::optional<std::uint16_t> ListeningPort() const;
  /// Takes no more calls; the links that are open stay.
  void StopListening();

  /// Says where `peer` is to be called, which the first message to it does.
  Subscription AddPeer(std::string_view peer, std::string_view host, std::string_view port);
  /// The numeric address at the other end of an open link.
  std::optional<std::string> PeerIp(std::string_view peer) const;
  /// Exempts a caller from `admissionPeriod`, or with false makes its time begin again.
  void Admit(std::string_view peer, bool admitted = true);
  /// Closes the link once what was sent has gone out. What the peer sent and no state has handled
  /// yet is discarded.
  void Drop(std::string_view peer, std::string_view reason = {});

  EncodedBody Encode(const Value& body) const;
  SendResult Send(const Address& to, const EncodedBody& body);
  SendResult Send(const Address& to, const Value& body) { return Send(to, Encode(body)); }
  /// As Send, by way of the link that `known` holds while that is still the peer's.
  SendResult Send(const Address& to, const EncodedBody& body, KnownLink& known);
  /// Blocks until the link is open and has room, the call has failed, or the time is up.
  SendResult SendAndWait(const Address& to, const EncodedBody& body, Duration timeout);

  /// `handler` runs in the calling state, while the subscription is held.
  /// A link that never opened is not reported, and the end
  /// of one is reported only after every message that it brought has been handled.
  Subscription OnEvent(std::function<void(const NetworkEvent&)> handler);

 private:
  std::shared_ptr<detail::Switchboard> switchboard_;
};

}  // namespace tovimar::net

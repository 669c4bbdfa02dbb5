#include "engine/net/detail/Switchboard.h"

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/ScopeExit.h"

namespace tovimar::net::detail {
namespace {

constexpr std::string_view kTag = "Transport";
/// How long the writes that the states ask for may wait for others. Each write costs the sender and
/// the receiver a round through their network stacks, whatever it carries, so a server that
/// relays many small messages spends most of its time on writes that carry one each.
constexpr std::chrono::microseconds kWriteGathering{2000};

/// The usual soft limit of 1024 is far below what a server is configured for.
void AllowAllDescriptors() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

void Refuse(Link& link, const Error& fault) {
  log::Info(kTag, "{} sent a malformed message: {}", link.Peer(), fault.message);
  link.Drop("malformed message");
}

/// Runs in the addressed state: decoding there spreads the work over the workers. A compressed body
/// has been inflated on the network thread, so that a peer that sends a small one which inflates
/// beyond the limit stalls no state, and what waits in their queues is what it amounts to.
void Deliver(Link& link, const MessageHandler& handler, const std::string& bytes) {
  const ScopeExit repay([&] { link.Repay(bytes.size()); });
  if (link.IsDropped()) return;
  auto body = DecodeInflatedBody(bytes, link.Limits());
  if (!body) return Refuse(link, body.GetError());
  handler({.body = std::move(*body), .peer = link.Peer()});
}

}  // namespace

Switchboard::Switchboard(Runtime& runtime)
    : runtime_(runtime), network_(runtime.Shared<NetworkThread>()) {
  lanes_[0] = std::make_unique<Lane>(network_);
  laneCount_ = 1;
}

// The lanes' timers go before their threads' contexts, and after the last task that uses them.
Switchboard::~Switchboard() {
  for (const auto& thread : ownThreads_) thread->Stop();
  for (auto& lane : lanes_) lane.reset();
}

// No call is taken first, so that no lane gets a link after its end.
void Switchboard::ShutDown() {
  network_.RunAndWait([this] {
    if (acceptor_) acceptor_->Close();
  });
  for (std::size_t i = 0; i < laneCount_; ++i) {
    Lane& lane = *lanes_[i];
    lane.thread.RunAndWait([this, &lane] {
      lane.supervision.cancel();
      lane.gathering.cancel();
      lane.isShutDown = true;
      FlushRequested(lane);
      for (const auto& [key, link] : std::exchange(lane.unended, {})) link->Abandon();
    });
  }
}

std::span<char> Switchboard::ReadBuffer() {
  thread_local std::array<char, 64 << 10> buffer{};
  return buffer;
}

void Switchboard::AddLanes(std::size_t count) {
  for (std::size_t i = laneCount_; i < std::min(count, kMostLanes); ++i) {
    NetworkThread& thread = *ownThreads_.emplace_back(std::make_unique<NetworkThread>(runtime_));
    lanes_[i] = std::make_unique<Lane>(thread);
    laneCount_ = i + 1;
  }
}

std::size_t Switchboard::ChooseLane() {
  const std::size_t chosen = nextLane_;
  nextLane_ = (nextLane_ + 1) % laneCount_;
  return chosen;
}

TransportSettings Switchboard::Settings() const {
  const std::shared_lock lock(mutex_);
  return settings_;
}

void Switchboard::Configure(const TransportSettings& settings) {
  const std::scoped_lock lock(mutex_);
  settings_ = settings;
  AddLanes(settings.networkThreads);
  for (std::size_t i = 0; i < laneCount_; ++i) {
    Lane& lane = *lanes_[i];
    lane.thread.Post([this, &lane] { Supervise(lane); });
  }
}

void Switchboard::AddPublicFile(std::string_view file, int id) {
  const std::scoped_lock lock(mutex_);
  publicFiles_[std::string(file)] = file;
  publicFiles_[std::to_string(id)] = file;
}

Result<std::uint16_t> Switchboard::Listen(const std::string& host, std::uint16_t port) {
  const std::scoped_lock lock(mutex_);
  if (acceptor_) return Fail("already listening on port {}", acceptor_->Port());
  AllowAllDescriptors();
  auto acceptor = Acceptor::Listen(network_, host, port,
                                   [this](Tcp::socket socket) { OnAccepted(std::move(socket)); });
  if (!acceptor) return acceptor.GetError();
  acceptor_ = std::move(*acceptor);
  return acceptor_->Port();
}

std::optional<std::uint16_t> Switchboard::ListeningPort() const {
  const std::shared_lock lock(mutex_);
  return acceptor_ ? std::optional(acceptor_->Port()) : std::nullopt;
}

void Switchboard::StopListening() {
  std::shared_ptr<Acceptor> acceptor;
  {
    const std::scoped_lock lock(mutex_);
    acceptor = std::exchange(acceptor_, nullptr);
  }
  if (acceptor) network_.RunAndWait([&acceptor] { acceptor->Close(); });
}

Subscription Switchboard::AddPeer(const std::string& peer, std::string_view host,
                                  std::string_view port) {
  const auto destination =
      std::make_shared<const Destination>(Destination{std::string(host), std::string(port)});
  const std::scoped_lock lock(mutex_);
  destinations_[peer] = destination;
  return Subscription([weak = weak_from_this(), peer, destination] {
    const auto self = weak.lock();
    if (!self) return;
    const std::scoped_lock undoLock(self->mutex_);
    const auto found = self->destinations_.find(peer);
    if (found != self->destinations_.end() && found->second == destination) {
      self->destinations_.erase(found);
    }
  });
}

Subscription Switchboard::OnEvent(EventHandler handler) {
  auto held = std::make_shared<const EventHandler>(std::move(handler));
  const std::scoped_lock lock(mutex_);
  std::erase_if(listeners_, [](const Listener& listener) { return listener.handler.expired(); });
  listeners_.push_back({State::Current().GetMailbox(), held});
  return Subscription([held]() mutable { held.reset(); });
}

std::shared_ptr<Link> Switchboard::Find(std::string_view peer) const {
  const std::shared_lock lock(mutex_);
  const auto found = links_.find(peer);
  return found == links_.end() ? nullptr : found->second;
}

std::shared_ptr<Link> Switchboard::FindOrDial(std::string_view peer) {
  if (auto link = Find(peer)) return link;

  const std::scoped_lock lock(mutex_);
  const auto destination = destinations_.find(peer);
  if (destination == destinations_.end()) return nullptr;
  auto& link = links_[std::string(peer)];
  if (link) return link;
  link = std::make_shared<Link>(*this, network_, std::string(peer), settings_.fromCalled,
                                settings_.maxUnsentBytes);
  network_.Post([this, link, to = destination->second, keepAlive = settings_.tcpKeepAlive] {
    lanes_[0]->unended.emplace(link.get(), link);
    Dial(network_.Context(), to->host, to->port,
         [link, keepAlive](const ErrorCode& error, Tcp::socket socket) {
           error ? link->Close(error.message()) : link->Open(std::move(socket), keepAlive);
         });
  });
  return link;
}

void Switchboard::Drop(std::string_view peer, std::string_view reason) {
  const std::scoped_lock lock(mutex_);
  const auto found = links_.find(peer);
  if (found == links_.end()) return;
  found->second->Drop(reason);
  links_.erase(found);
}

void Switchboard::OnAccepted(Tcp::socket socket) {
  std::string ip = RemoteIp(socket);
  std::unique_lock lock(mutex_);
  const std::size_t most = settings_.maxCallersPerAddress;
  std::size_t& fromThere = callersByIp_[ip];
  if (most > 0 && fromThere >= most) {
    // Once each time that the address reaches the limit, so that the log cannot be flooded.
    const bool isNews = refusedIps_.insert(ip).second;
    lock.unlock();
    if (isNews)
      log::Warn(kTag, "refusing further connections from {}, which has {} open", ip, most);
    return CloseQuietly(socket);
  }
  ++fromThere;
  const std::size_t laneNo = ChooseLane();
  Lane& lane = *lanes_[laneNo];
  const auto link = std::make_shared<Link>(*this, lane.thread, fmt::format("~{}", ++callers_),
                                           settings_.fromCallers, settings_.maxUnsentBytes, laneNo);
  links_[link->Peer()] = link;
  callerIps_.emplace(link.get(), std::move(ip));
  const bool keepAlive = settings_.tcpKeepAlive;
  lock.unlock();
  // The descriptor moves to a socket of the lane's context, touched only on its thread, so that no
  // operation of one context holds a socket of another.
  ErrorCode ignored;
  const auto protocol = socket.local_endpoint(ignored).protocol();
  const int descriptor = socket.release(ignored);
  lane.thread.Post([&lane, link, keepAlive, protocol, descriptor] {
    Tcp::socket moved(lane.thread.Context());
    ErrorCode error;
    moved.assign(protocol, descriptor, error);
    if (error) close(descriptor);
    if (error || link->IsDropped()) return;  // It has ended already, and the socket closes here.
    lane.unended.emplace(link.get(), link);
    link->Open(std::move(moved), keepAlive, true);
  });
}

// A broadcast thus wakes the network thread once, not once for each receiver, and so do the turns
// of all states within the time that writes are gathered.
void Switchboard::RequestFlush(std::shared_ptr<Link> link) {
  Lane& lane = LaneOf(*link);
  std::unique_lock lock(lane.flushMutex);
  lane.toFlush.push_back(std::move(link));
  if (lane.toFlush.size() > 1) return;
  lock.unlock();
  lane.thread.Post([this, &lane] { GatherWrites(lane); });
}

// Writes that follow a quiet spell leave at once. Those that are asked for while the last round of
// writes is recent wait for the rest of its time, so that a busy lane writes at most once in it.
void Switchboard::GatherWrites(Lane& lane) {
  const auto due = lane.lastFlush + kWriteGathering;
  // No timer may be armed once the lanes are shut down, since they go before the runtime's thread.
  if (lane.isShutDown || Link::Clock::now() >= due) return FlushRequested(lane);
  lane.gathering.expires_at(due);
  lane.gathering.async_wait([weak = weak_from_this(), &lane](const ErrorCode& cancelled) {
    if (cancelled) return;
    if (const auto self = weak.lock()) self->FlushRequested(lane);
  });
}

void Switchboard::FlushRequested(Lane& lane) {
  lane.lastFlush = Link::Clock::now();
  std::vector<std::shared_ptr<Link>> links;
  {
    const std::scoped_lock lock(lane.flushMutex);
    links.swap(lane.toFlush);
  }
  for (const auto& link : links) link->Flush();
}

void Switchboard::Supervise(Lane& lane) {
  const TransportSettings settings = Settings();
  std::optional<std::chrono::milliseconds> shortest;
  for (const auto& [enabled, period] : {std::pair{settings.keepAlive, settings.keepAlivePeriod},
                                        {settings.idleTimeout, settings.idleTimeoutPeriod},
                                        {settings.admission, settings.admissionPeriod}}) {
    if (enabled) shortest = std::min(shortest.value_or(period), period);
  }
  if (!shortest) return;
  const auto now = Link::Clock::now();
  for (auto next = lane.unended.begin(); next != lane.unended.end();) {
    const auto link = (next++)->second;  // It may end, and leave the map.
    link->Supervise(settings, now);
  }
  lane.supervision.expires_after(*shortest / 4);
  lane.supervision.async_wait([weak = weak_from_this(), &lane](const ErrorCode& cancelled) {
    if (cancelled) return;
    if (const auto self = weak.lock()) self->Supervise(lane);
  });
}

std::optional<Switchboard::Route> Switchboard::FindRoute(const Envelope& envelope) const {
  const bool toMain = envelope.state.empty() || envelope.state == Transport::kPeerMainState ||
                      envelope.state == Runtime::kMainState;
  auto mailbox = runtime_.FindState(toMain ? Runtime::kMainState : envelope.state);
  const std::shared_lock lock(mutex_);
  const auto file = publicFiles_.find(envelope.file);
  if (!mailbox || file == publicFiles_.end()) return std::nullopt;
  auto handler = runtime_.FindFile(file->second);
  if (!handler) return std::nullopt;
  return Route{.handler = std::move(handler),
               .mailbox = std::move(*mailbox),
               .queueSize = toMain ? settings_.mainQueueSize : settings_.workerQueueSize};
}

void Switchboard::OnFrame(const std::shared_ptr<Link>& link, std::string_view frame) {
  const auto envelope = Envelope::Open(frame);
  if (!envelope) return Refuse(*link, envelope.GetError());
  auto route = FindRoute(*envelope);
  if (!route) {
    if (link->MayWarn()) {
      log::Warn(kTag, "{} addressed the file {:?} in the state {:?}, which is not public",
                link->Peer(), envelope->file, envelope->state);
    }
    return;
  }
  auto inflated = InflateBody(envelope->body, link->Limits());
  if (!inflated) return Refuse(*link, inflated.GetError());
  std::string bytes = *inflated ? std::move(**inflated) : std::string(envelope->body);
  const std::size_t size = bytes.size();
  link->Lend(size, route->mailbox.Backlog() >= route->queueSize);
  Lane& lane = LaneOf(*link);
  lane.deliveries.push_back(
      {.mailbox = std::move(route->mailbox),
       .task = [link, handler = std::move(route->handler),
                bytes = std::move(bytes)] { Deliver(*link, *handler, bytes); },
       .link = link,
       .size = size});
  if (lane.deliveries.size() > 1) return;
  // What is posted now runs after the rest of what this round of the thread has read.
  lane.thread.Post([weak = weak_from_this(), &lane] {
    if (const auto self = weak.lock()) self->DeliverGathered(lane);
  });
}

// A state that gets many frames at once is woken once for them.
void Switchboard::DeliverGathered(Lane& lane) {
  std::vector<Delivery> deliveries = std::exchange(lane.deliveries, {});
  for (auto first = deliveries.begin(); first != deliveries.end();) {
    std::vector<Task> tasks;
    auto last = first;
    for (; last != deliveries.end() && last->mailbox == first->mailbox; ++last) {
      tasks.push_back(std::move(last->task));
    }
    if (!first->mailbox.PostAll(std::move(tasks))) {
      for (auto refused = first; refused != last; ++refused) refused->link->Repay(refused->size);
    }
    first = last;
  }
}

void Switchboard::OnOpened(const Link& link) {
  Announce({.code = NetworkEvent::Code::Connected, .peer = link.Peer()});
}

void Switchboard::OnEnded(const Link& link, bool wasOpen, std::string_view reason) {
  const auto held = LaneOf(link).unended.extract(&link);
  {
    const std::scoped_lock lock(mutex_);
    if (auto ip = callerIps_.extract(&link)) {
      if (const auto found = callersByIp_.find(ip.mapped());
          found != callersByIp_.end() && --found->second == 0) {
        callersByIp_.erase(found);
        refusedIps_.erase(ip.mapped());
      }
    }
    if (const auto found = links_.find(link.Peer()); found != links_.end()) {
      // A newer link has taken over the name, and the news would be read as being about that.
      if (found->second.get() != &link) return;
      links_.erase(found);
    }
  }
  if (wasOpen) Announce({NetworkEvent::Code::Disconnected, link.Peer(), std::string(reason)});
}

void Switchboard::Announce(const NetworkEvent& event) const {
  const std::shared_lock lock(mutex_);
  for (const Listener& listener : listeners_) {
    listener.mailbox.Post([weak = listener.handler, event] {
      if (const auto handler = weak.lock()) (*handler)(event);
    });
  }
}

}  // namespace tovimar::net::detail

/*
 * Gives the states of a process one front to the network and passes the work to a shared
 * Switchboard, which finds links by the peer's name. The sends go through FindOrDial, so they can
 * open a link that is not there yet, while PeerIp and Admit use Find and leave an unconnected peer
 * alone.
 */
#include "engine/net/Transport.h"

#include "engine/net/detail/Switchboard.h"

namespace tovimar::net {

Transport::Transport(Runtime& runtime)
    : switchboard_(std::make_shared<detail::Switchboard>(runtime)) {}

// Shut down explicitly, since releasing this pointer would not end the switchboard while another
// owner held it.
Transport::~Transport() { switchboard_->ShutDown(); }

TransportSettings Transport::Settings() const { return switchboard_->Settings(); }

void Transport::Configure(const TransportSettings& settings) { switchboard_->Configure(settings); }

void Transport::AddPublicFile(std::string_view file, int id) {
  switchboard_->AddPublicFile(file, id);
}

Result<std::uint16_t> Transport::Listen(std::string_view host, std::string_view port) {
  const auto number = text::ParseInteger(port);
  // The range is checked before the cast: 65536 would otherwise become 0, which asks for any free
  // port.
  if (!number || !std::in_range<std::uint16_t>(*number)) return Fail("\"{}\" is no port", port);
  return switchboard_->Listen(std::string(host), static_cast<std::uint16_t>(*number));
}

std::optional<std::uint16_t> Transport::ListeningPort() const {
  return switchboard_->ListeningPort();
}

void Transport::StopListening() { switchboard_->StopListening(); }

Subscription Transport::AddPeer(std::string_view peer, std::string_view host,
                                std::string_view port) {
  return switchboard_->AddPeer(std::string(peer), host, port);
}

std::optional<std::string> Transport::PeerIp(std::string_view peer) const {
  const auto link = switchboard_->Find(peer);
  return link ? link->Ip() : std::nullopt;
}

void Transport::Admit(std::string_view peer, bool admitted) {
  // Without a link this does nothing, and the admission is not kept for a later one.
  if (const auto link = switchboard_->Find(peer)) link->Admit(admitted);
}

void Transport::Drop(std::string_view peer, std::string_view reason) {
  switchboard_->Drop(peer, reason);
}

EncodedBody Transport::Encode(const Value& body) const { return {body, Settings().compression}; }

SendResult Transport::Send(const Address& to, const EncodedBody& body) {
  const auto link = switchboard_->FindOrDial(to.peer);
  return link ? link->Send(to, body) : SendResult::UnknownPeer;
}

// A link that has been dropped or has closed is no longer the peer's, and says so: then the peer
// is looked up anew, as Send does, since it may have another link by now.
SendResult Transport::Send(const Address& to, const EncodedBody& body, KnownLink& known) {
  // The name is compared because `known` may have served another peer before, whose link must not
  // get this message.
  if (const auto link = known.link_.lock(); link && !link->IsDropped() && link->Peer() == to.peer) {
    // The link can close after the checks above, which shows as UnknownPeer and leads to the new
    // lookup. Congested and Connecting are returned as they are.
    if (const SendResult result = link->Send(to, body); result != SendResult::UnknownPeer) {
      return result;
    }
  }
  const auto link = switchboard_->FindOrDial(to.peer);
  // Stored even when there is no link, which clears the stale entry.
  known.link_ = link;
  return link ? link->Send(to, body) : SendResult::UnknownPeer;
}

SendResult Transport::SendAndWait(const Address& to, const EncodedBody& body, Duration timeout) {
  const auto link = switchboard_->FindOrDial(to.peer);
  return link ? link->SendAndWait(to, body, timeout) : SendResult::UnknownPeer;
}

Subscription Transport::OnEvent(std::function<void(const NetworkEvent&)> handler) {
  return switchboard_->OnEvent(std::move(handler));
}

}  // namespace tovimar::net

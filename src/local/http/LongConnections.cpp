/*
 * Keeps the open web sockets by id and speaks socket.io over them. Accept sends the handshake and
 * stores the connection; its frames then pass through OnFrame to OnEvent, which signs users in and
 * out. Push finds its receivers by the userId that SignIn sets. A closing socket removes its own
 * entry.
 */
#include "local/http/LongConnections.h"

#include <algorithm>

#include "engine/data/Json.h"
#include "local/state/Site.h"

namespace tovimar::local {
namespace {

using Packet = net::SocketIoPacket;

constexpr std::chrono::milliseconds kPingInterval = 25s;
constexpr std::chrono::milliseconds kPingTimeout = 20s;
constexpr int kSignedInElsewhere = 1;

}  // namespace

LongConnections::LongConnections() {
  // A client whose clock jumps would take the server for lost between two pings.
  if (Here().GetOptions().virtualTime) return;
  pings_ = Timer::Every(kPingInterval, [this] {
    // "2" is the Engine.IO ping packet.
    for (const auto& [id, connection] : connections_) connection.socket->Send("2");
  });
}

void LongConnections::Accept(const net::HttpExchange& exchange) {
  // Ids are not reused, and the handlers capture the id rather than a reference, so a late close
  // cannot hit another connection.
  const std::uint64_t id = nextId_++;
  // onMessage looks the connection up with at(), which throws for an unknown id, so no frame may
  // be delivered before the entry is made at the end of this method.
  auto socket = exchange.AcceptWebSocket({
      .onMessage = [this, id](const std::string& frame) { OnFrame(connections_.at(id), frame); },
      .onClose = [this, id](const net::WebSocket::Closure&) { connections_.erase(id); },
  });
  if (!socket) return;

  Record handshake{{"sid", secure::RandomToken()}, {"upgrades", List{}}};
  // The intervals are announced only if pings are really sent; under virtual time the client is
  // given none to wait for.
  if (pings_.IsActive()) {
    handshake.Merge(
        {{"pingInterval", kPingInterval.count()}, {"pingTimeout", kPingTimeout.count()}});
  }
  // "0" marks the Engine.IO open packet, which carries the handshake.
  socket->Send("0" + json::Encode(handshake));
  connections_[id].socket = std::move(socket);
}

void LongConnections::OnFrame(Connection& connection, std::string_view frame) {
  const auto packet = Packet::Parse(frame);
  if (!packet) return;
  if (packet->type == Packet::Type::Connect) {
    // Events that arrive before this are ignored.
    connection.joined = true;
    connection.socket->Send(
        Packet{.type = Packet::Type::Connect, .payload = Record{{"sid", secure::RandomToken()}}}
            .ToFrame());
  } else if (packet->type == Packet::Type::Disconnect) {
    connection.socket->Close();
  } else if (packet->type == Packet::Type::Event && connection.joined) {
    // The payload is a list: ["app/logout", x] gives that name and the argument x.
    OnEvent(connection, {packet->payload.At(0).TextOr(), packet->payload.At(1), packet->id});
  }
}

void LongConnections::OnEvent(Connection& connection, const SocketEvent& event) {
  if (Here().GetOptions().recordRequests) events_.push_back(event);

  // Stays false for an unknown event or an invalid token, and the acknowledgement reports it. A
  // logout is accepted even if nobody was signed in.
  bool accepted = false;
  if (event.name == "app/login") {
    const auto user = accounts::FindByToken(event.argument["token"].TextOr());
    if (user) SignIn(connection, *user);
    accepted = user.has_value();
  } else if (event.name == "app/logout") {
    connection.userId.reset();
    accepted = true;
  }
  if (event.ackId) {
    connection.socket->Send(Packet{Packet::Type::Ack, event.ackId, List{accepted}}.ToFrame());
  }
}

void LongConnections::SignIn(Connection& connection, const User& user) {
  // The order matters. Clearing this connection first keeps a repeated login from kicking itself
  // out; the message must go before the others are cleared, because Push finds them by userId.
  // Their sockets stay open.
  connection.userId.reset();
  Push(user.id, Record{{"action", "kickOut"}, {"payload", Record{{"reason", kSignedInElsewhere}}}});
  for (auto& [id, other] : connections_) {
    if (other.userId == user.id) other.userId.reset();
  }
  connection.userId = user.id;
}

std::size_t LongConnections::Push(std::int64_t userId, const Value& message) {
  std::size_t reached = 0;
  for (const auto& [id, connection] : connections_) {
    // An empty userId equals no id, so connections without a user are passed over.
    if (connection.userId != userId) continue;
    connection.socket->Send(Packet{.payload = List{"app/msg", message}}.ToFrame());
    ++reached;
  }
  return reached;
}

void LongConnections::DropAll() {
  // The map is emptied first, so an onClose that runs during Abort erases from connections_ and
  // not from the map being walked.
  for (const auto& [id, connection] : std::exchange(connections_, {})) connection.socket->Abort();
}

}  // namespace tovimar::local

/*
 * Listens on the platform's socket and reports sign-in and sign-out over it. LongConnectionInit
 * comes first: it subscribes OnMsg to the packets of the connection, and OnMsg turns a kick-out
 * message into the `kickedOut` signal. Both subscriptions are tied to `lifetime_`, since their
 * handlers use this object.
 */
#include "Mod/VudodUrove/service/WevoraService/LongConnection.h"

#include "Mod/VudodUrove/api/Socket/SocketApi.h"
#include "Mod/VudodUrove/service/WevoraService/Device.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "host/online/WvChatChannel.h"

namespace tovimar::vudod {
namespace {

constexpr std::int64_t kDefaultKickOutReason = 1;

}  // namespace

void LongConnection::LongConnectionInit() {
  Use<SocketApi>().Connect(lifetime_.Bind([this](const SocketApi::Connection& connection) {
    auto& chat = Use<host::WvChatChannel>();
    if (!chat.HasClient()) chat.SetClient(connection);
    lifetime_.Keep(
        connection->received.Connect([this](const net::SocketIoPacket& packet) { OnMsg(packet); }));
  }));
}

bool LongConnection::LoginSocket() {
  return Use<WevoraServiceSession>().IsSignedIn() &&
         Use<SocketApi>().SendMsg("app/login", {Device::Introduce()});
}

void LongConnection::LogoutSocket() { Use<SocketApi>().SendMsg("app/logout", {Record()}); }

void LongConnection::OnMsg(const net::SocketIoPacket& packet) {
  log::Debug("VudodUrove/Socket", "{}", json::Encode(packet.payload));
  // The payload is a list of event name and message, such as ["app/msg", {"action": "kickOut",
  // "payload": {"reason": 2}}], which emits 2. Without a readable reason the default is emitted,
  // so listeners still hear of it.
  if (packet.type != net::SocketIoPacket::Type::Event || packet.payload.At(0) != "app/msg") return;
  const Value& message = packet.payload.At(1);
  if (message["action"] == "kickOut") {
    kickedOut.Emit(message["payload"]["reason"].ToInteger().value_or(kDefaultKickOutReason));
  }
}

}  // namespace tovimar::vudod

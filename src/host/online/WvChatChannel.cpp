#include "host/online/WvChatChannel.h"

#include "engine/runtime/Environment.h"

namespace tovimar::host {

void WvChatChannel::PreloadSocketIOUrl(const Callback<>& done) {
  url_ = GetEnvironment().Setting("chat_socket_url");
  done();
}

void WvChatChannel::SetClient(std::shared_ptr<net::SocketIoClient> client) {
  attached_.Reset();
  client_ = std::move(client);
  attached_.Keep(client_->opened.Connect([this] { connectionChanged.Emit(); }));
  attached_.Keep(client_->closed.Connect([this] { connectionChanged.Emit(); }));
  attached_.Keep(client_->received.Connect([this](const net::SocketIoPacket& packet) {
    if (packet.type == net::SocketIoPacket::Type::Event) eventReceived.Emit(packet.payload.Items());
  }));
}

}  // namespace tovimar::host

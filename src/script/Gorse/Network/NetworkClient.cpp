#include "script/Gorse/Network/NetworkClient.h"

#include "engine/core/Log.h"
#include "engine/net/Transport.h"

namespace tovimar::gorse {
namespace {

constexpr std::string_view kTag = "NetworkClient";
constexpr std::string_view kLoopback = "127.0.0.1";
constexpr std::chrono::milliseconds kLauncherIdleTimeout{86'400'000};

struct SideTraits {
  std::string_view receiveFile;
  std::string_view defaultPort;
};

SideTraits Traits(Side side) {
  if (side == Side::Game) return {"script/Gorse/Network/NetworkClient", "0"};
  return {"script/tamberlyn/network/NetworkClient", "8098"};
}

}  // namespace

NetworkClient::NetworkClient(Side side) : side_(side), receiveFile_(Traits(side).receiveFile) {}

NetworkClient::~NetworkClient() { Stop(); }

void NetworkClient::Start(std::optional<std::string> ip, std::optional<std::string> port) {
  isStarted_ = true;
  if (!ip || !port || ip->empty() || port->empty()) {
    ip = std::string(kLoopback);
    port = std::string(Traits(side_).defaultPort);
  }
  Use<PacketRoute>().sender = lifetime_.Bind(
      [this](const std::string& nid, const OutgoingPacket& packet) { return Send(nid, packet); });
  if (side_ == Side::Launcher) KeepLauncherLinkAlive();
  if (*port != "0") Listen(*ip, *port);
  Receive();
}

void NetworkClient::KeepLauncherLinkAlive() {
  net::Transport& transport = net::Transport::Current();
  net::TransportSettings settings = transport.Settings();
  settings.tcpKeepAlive = true;
  settings.keepAlive = true;
  settings.idleTimeout = true;
  settings.idleTimeoutPeriod = kLauncherIdleTimeout;
  transport.Configure(settings);
}

void NetworkClient::Listen(const std::string& ip, const std::string& port) {
  if (listening_) return;
  if (const auto listening = net::Transport::Current().Listen(ip, port); listening) {
    listening_ = true;
  } else {
    log::Warn(kTag, "cannot listen on {}:{}: {}", ip, port, listening.Message());
  }
}

void NetworkClient::Receive() {
  net::Transport& transport = net::Transport::Current();
  Runtime::Current().RegisterFile(
      receiveFile_, lifetime_.Bind([this](const Message& message) { OnReceive(message); }));
  transport.AddPublicFile(receiveFile_, kReceiveFileId);
  AddPublicFiles();
  lifetime_.Keep(transport.OnEvent(lifetime_.Bind([this](const net::NetworkEvent& event) {
    if (event.code != net::NetworkEvent::Code::Disconnected) return;
    const std::string nid = Use<Peers>().NameOf(event.peer);
    if (connections_.contains(nid)) HandleError(nid, event.reason);
  })));
}

void NetworkClient::Stop() {
  isStarted_ = false;
  // Only the listening socket that this client opened: the transport serves others too.
  if (std::exchange(listening_, false)) net::Transport::Current().StopListening();
}

std::string NetworkClient::Connect(std::string_view ip, std::string_view port,
                                   std::function<void(int)> errCallback, std::string remote_file) {
  if (!isStarted_) Start();
  std::string nid = fmt::format("{}{}", ip, port);
  if (connections_.contains(nid)) return nid;
  peers_.insert_or_assign(nid, net::Transport::Current().AddPeer(nid, ip, port));
  auto handler = std::make_shared<NetHandler>(*this, std::move(errCallback));
  connections_.emplace(
      nid, std::make_shared<Connection>(nid, std::move(handler), std::move(remote_file)));
  return nid;
}

Connection* NetworkClient::Find(std::string_view nid) {
  const auto found = connections_.find(nid);
  return found == connections_.end() ? nullptr : found->second.get();
}

void NetworkClient::Disconnect(std::string_view nid, std::optional<int> reason) {
  const auto found = connections_.find(nid);
  if (found == connections_.end()) return;
  const std::shared_ptr<Connection> connection = found->second;
  if (connection->IsConnected()) connection->Disconnect(reason);
  connections_.erase(found);
  // It may be the connection whose error is being handled.
  DestroyLater(connection);
}

bool NetworkClient::SendRaw(std::string_view nid, const Value& msg, std::string_view remote_file) {
  Connection* connection = Find(nid);
  return connection && connection->Send(msg, remote_file);
}

bool NetworkClient::Send(std::string_view nid, const OutgoingPacket& packet,
                         std::string_view remote_file) {
  Connection* connection = Find(nid);
  if (!connection) return false;
  Value msg = packet.WritePacket();
  // A packet that could not be written (a name the layer does not know) sends nothing: an empty
  // message would still open the connection and reach the peer.
  if (!msg.IsRecord()) return false;
  if (const auto id = packet.Id()) msg.Set("id", *id);
  return connection->Send(msg, remote_file);
}

void NetworkClient::HandleError(std::string_view nid, std::string_view msg) {
  Connection* connection = Find(nid);
  if (!connection) return;
  connection->OnError("ZEM_ConnectionDisconnected");
  log::Info(kTag, "{}", msg);
}

void NetworkClient::OnReceive(const Message& message) {
  const Value msg = Use<Peers>().Stamp(message);
  const std::string sender = msg["nid"].TextOr(msg["tid"].TextOr());
  if (Connection* connection = Find(sender)) connection->OnReceive(msg);
}

Value Peers::Stamp(const Message& message) const {
  Value stamped = message.body;
  if (!stamped.IsRecord() || message.peer.empty()) return stamped;
  const auto named = names_.find(message.peer);
  if (named != names_.end()) {
    stamped.Set("nid", named->second);
  } else if (message.peer.starts_with('~')) {
    stamped.Set("tid", message.peer);
  } else {
    stamped.Set("nid", message.peer);
  }
  return stamped;
}

void Peers::Accept(std::string_view tid, std::string name) {
  std::erase_if(names_, [&](const auto& entry) { return entry.second == name; });
  names_.insert_or_assign(std::string(tid), std::move(name));
}

std::string Peers::Resolve(std::string_view nid) const {
  for (const auto& [peer, name] : names_) {
    if (name == nid) return peer;
  }
  return std::string(nid);
}

std::string Peers::NameOf(std::string_view peer) const {
  const auto named = names_.find(peer);
  return named == names_.end() ? std::string(peer) : named->second;
}

}  // namespace tovimar::gorse

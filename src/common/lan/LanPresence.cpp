/*
 * Finds world servers on the local network and announces this instance's own, by UDP messages. A
 * search empties the list and sends WHO to each discovery port at each search address. An instance
 * that hears it and runs a server replies IAM to the sender, and the asker turns that reply into a
 * list entry. Both directions use the port that StartUDPService opens, so a search without one
 * clears the list but sends nothing.
 */
#include "common/lan/LanPresence.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/net/Http.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/State.h"
#include "host/online/NetworkMain.h"

namespace tovimar::common {
namespace {

constexpr int kDiscoveryFileId = 302;
constexpr int kDefaultFirstPort = 8099;
constexpr int kPortCount = 21;

std::vector<std::uint16_t> DiscoveryPorts() {
  const auto first =
      text::ParseInteger(GetEnvironment().Setting("lan_port", "")).value_or(kDefaultFirstPort);
  std::vector<std::uint16_t> ports;
  // The range check ends the list at the highest port number: a lan_port of 65530 gives six ports,
  // 65530 to 65535, and a negative one gives none.
  for (auto port = first; std::in_range<std::uint16_t>(port) && port < first + kPortCount; ++port) {
    ports.push_back(static_cast<std::uint16_t>(port));
  }
  return ports;
}

std::string ListeningAddress() { return GetEnvironment().Setting("lan_address", "0.0.0.0"); }

/// An instance that listens on loopback keeps to it.
std::vector<std::string> SearchAddresses() {
  if (net::IsLoopback(ListeningAddress())) return {ListeningAddress()};
  std::vector<std::string> addresses = net::BroadcastAddresses();
  addresses.emplace(addresses.begin(), net::kBroadcastAddress);
  return addresses;
}

}  // namespace

bool LanPresence::StartUDPService() {
  if (IsUDPStarted()) return false;
  for (const std::uint16_t number : DiscoveryPorts()) {
    auto port = net::UdpPort::Open(
        number, [this](const net::Datagram& datagram) { ReceiveUDPMsg(datagram); },
        ListeningAddress());
    if (!port) continue;
    port_ = *std::move(port);
    break;
  }
  // Drawn with or without a port, since IsUDPStarted looks only at this; a second call then
  // returns early instead of trying the ports again.
  uuid_ = Use<Random>().Uuid();
  socketServiceStarted.Emit();
  return true;
}

void LanPresence::SendUDPWhoOnlineMsg() {
  servers_.clear();
  serversChanged.Emit(servers_);
  const std::vector<std::string> addresses = SearchAddresses();
  for (const std::uint16_t port : DiscoveryPorts()) {
    for (const std::string& address : addresses) {
      SendUDPMsg(Record{{"type", "ONLINE"}, {"result", "WHO"}}, address, port);
    }
  }
}

bool LanPresence::SendUDPIamOnlineMsg(std::string_view ip, std::uint16_t port) {
  const auto server = Use<host::NetworkMain>().GetServer();
  if (!server) return false;
  return SendUDPMsg(Record{{"type", "ONLINE"},
                           {"result", "IAM"},
                           {"username", "nil"},
                           {"serverName", "nil"},
                           {"uuid", uuid_},
                           {"worldHost", server->host},
                           {"worldPort", server->port}},
                    ip, port);
}

bool LanPresence::SendUDPMsg(const Value& params, std::string_view ip, std::uint16_t port) {
  if (!params.IsRecord()) return false;
  // The result tells only whether params was a record: without a port, or when sending fails, it
  // is still true.
  if (!port_) return true;
  Value message = params;
  message.Set("isVudodUroveMsg", true);
  if (const auto sent = port_->Send(ip, port, kDiscoveryFileId, message); !sent) {
    log::Debug("LanPresence", "no datagram to {}:{}: {}", ip, port, sent.Message());
  }
  return true;
}

void LanPresence::ReceiveUDPMsg(const net::Datagram& datagram) {
  const Value& message = datagram.body;
  if (datagram.fileId != kDiscoveryFileId || !message["isVudodUroveMsg"].IsTruthy() ||
      message["type"] != "ONLINE") {
    return;
  }
  if (message["result"] == "WHO") SendUDPIamOnlineMsg(datagram.ip, datagram.port);
  if (message["result"] == "IAM") AddServer(datagram);
}

void LanPresence::AddServer(const net::Datagram& answer) {
  const Value& message = answer.body;
  const auto uuid = message["uuid"].ToText();
  const auto worldPort = FromValue<std::uint16_t>(message["worldPort"].ToInteger());
  // The own uuid is skipped because a broadcast question can come back to the asker, which answers
  // itself when it runs a server.
  if (!uuid || *uuid == uuid_ || !worldPort || message["worldHost"].IsNil()) return;
  // A server reached through several broadcast addresses may answer several times; its first
  // answer stays, and later ones neither update the entry nor emit.
  if (std::ranges::count(servers_, *uuid, &LanServer::uuid) > 0) return;
  servers_.push_back({.ip = answer.ip,
                      .port = *worldPort,
                      .username = message["username"].TextOr(),
                      .serverName = message["serverName"].TextOr(),
                      .uuid = *uuid});
  serversChanged.Emit(servers_);
}

}  // namespace tovimar::common

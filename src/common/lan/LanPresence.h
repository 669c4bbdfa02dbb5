#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/net/UdpPort.h"

namespace tovimar::common {

/// A world server that another instance on the local network announced.
struct LanServer {
  /// Where its answer came from, which is not always the host it announces.
  std::string ip;
  int port = 0;
  std::string username;
  std::string serverName;
  std::string uuid;

  static void Fields(auto& self, auto&& field) {
    field("ip", self.ip);
    field("port", self.port);
    field("username", self.username);
    field("serverName", self.serverName);
    field("uuid", self.uuid);
  }
};

/// Finds the world servers of other instances on the local network, and answers their search:
/// `Use<LanPresence>()`. One per state owns the discovery's message number, so both clients
/// share it; each keeps the servers found in its own store through `serversChanged`. Once
/// started it listens on the first free one of 21 UDP ports from 8099 (the setting `lan_port`
/// moves them, `lan_address` the address it listens on).
class LanPresence {
 public:
  /// False when it was started before. Without a free port it counts as started, and hears
  /// nothing.
  bool StartUDPService();
  bool IsUDPStarted() const { return !uuid_.empty(); }
  /// Identifies this instance in its answers; empty before the start.
  const std::string& GetUuid() const { return uuid_; }

  /// Forgets the servers found, then asks on every port of every broadcast address.
  void SendUDPWhoOnlineMsg();
  /// Answers when this instance runs a world server of its own; false otherwise.
  bool SendUDPIamOnlineMsg(std::string_view ip, std::uint16_t port);
  /// False unless `params` is a record.
  bool SendUDPMsg(const Value& params, std::string_view ip, std::uint16_t port);

  const std::vector<LanServer>& GetServers() const { return servers_; }

  Signal<> socketServiceStarted;
  /// After each change of the list, an empty one at the start of a search included.
  Signal<const std::vector<LanServer>&> serversChanged;

 private:
  void ReceiveUDPMsg(const net::Datagram& datagram);
  void AddServer(const net::Datagram& answer);

  std::string uuid_;
  std::unique_ptr<net::UdpPort> port_;
  std::vector<LanServer> servers_;
};

}  // namespace tovimar::common

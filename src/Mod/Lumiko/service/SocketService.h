#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The education client's part in finding world servers on the local network:
/// `Use<SocketService>()`. The discovery is common::LanPresence, one per state and shared with
/// the world-sharing client; this keeps what it finds under "user/udpServerList" of the client's
/// store. Nothing is opened or sent until StartUDPService.
class SocketService {
 public:
  SocketService();

  /// False when it was started before, by either client.
  bool StartUDPService();
  bool IsUDPStarted() const;
  /// Empties the list and asks every instance on the network.
  void SendUDPWhoOnlineMsg();
  /// Sends nothing, and answers false, unless this instance runs a world server.
  bool SendUDPIamOnlineMsg(std::string_view ip, std::uint16_t port);
  /// False unless `params` is a record.
  bool SendUDPMsg(const Value& params, std::string_view ip, std::uint16_t port);

  /// This machine's addresses, as read at the start.
  const std::vector<std::string>& GetExternalIPList() const { return externalIPList_; }
  const std::string& GetUuid() const;

  Signal<> SocketServiceStarted;

 private:
  std::vector<std::string> externalIPList_;
  Subscription listing_;
  Subscription started_;
};

}  // namespace tovimar::lumiko

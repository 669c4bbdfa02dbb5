#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/net/UdpPort.h"

namespace tovimar::vudod {

/// Finds the world servers of other instances on the local network, and answers their search:
/// `Use<SocketService>()`. Every instance listens on the first free one of 21 UDP ports.
class SocketService {
 public:
  /// False when it was started before. Without a free port it is started too, and hears nothing.
  bool StartUDPService();
  bool IsUDPStarted() const { return !uuid_.empty(); }

  /// Empties the store's list of servers and asks; the answers fill it as they come.
  void SendUDPWhoOnlineMsg();

  Signal<> socketServiceStarted;

 private:
  void ReceiveUDPMsg(const net::Datagram& datagram);
  void SendUDPIamOnlineMsg(std::string_view ip, std::uint16_t port);
  void SendUDPMsg(Record message, std::string_view ip, std::uint16_t port);
  void AddServer(const net::Datagram& answer) const;

  /// Tells this instance's answers from others'.
  std::string uuid_;
  std::unique_ptr<net::UdpPort> port_;
};

}  // namespace tovimar::vudod

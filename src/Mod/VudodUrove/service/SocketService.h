#pragma once

#include "engine/core/Signal.h"

namespace tovimar::vudod {

/// Finds the world servers of other instances on the local network, and answers their search:
/// `Use<SocketService>()`. The discovery itself is common::LanPresence, which the education
/// client shares; the servers found land in this client's store.
class SocketService {
 public:
  SocketService();

  /// False when it was started before. Without a free port it is started too, and hears nothing.
  bool StartUDPService();
  bool IsUDPStarted() const;

  /// Empties the store's list of servers and asks; the answers fill it as they come.
  void SendUDPWhoOnlineMsg();

 private:
  Subscription listing_;
};

}  // namespace tovimar::vudod

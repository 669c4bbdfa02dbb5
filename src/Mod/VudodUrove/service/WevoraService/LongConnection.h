#pragma once

#include <cstdint>

#include "engine/core/Lifetime.h"
#include "engine/core/Signal.h"

namespace tovimar::net {
struct SocketIoPacket;
}

namespace tovimar::vudod {

/// Tells the platform who is signed in on this device, and hears what it has to say:
/// `Use<LongConnection>()`.
class LongConnection {
 public:
  /// Connects, once, and lends the connection to the host's chat channel if that has none.
  void LongConnectionInit();
  /// False when nobody is signed in.
  bool LoginSocket();
  void LogoutSocket();

  /// The account has signed in elsewhere; gives the platform's reason.
  Signal<std::int64_t> kickedOut;

 private:
  void OnMsg(const net::SocketIoPacket& packet);

  Lifetime lifetime_;
};

}  // namespace tovimar::vudod

#pragma once

#include <string>
#include <string_view>

#include "tests/support/RuntimeTest.h"
#include "tests/support/net/RawSocket.h"
#include "tests/support/server/TestPeer.h"

namespace tovimar::test {

/// The text of a configuration file for a server on loopback. `server` holds further attributes of
/// the element Server, and `sections` further elements; every environment's root gets the same.
std::string ServerConfig(const std::string& port, const std::string& controlPort,
                         std::string_view server = {}, std::string_view sections = {});

/// A test whose runtime is a multiplayer server, with real sockets and threads and a virtual clock.
class ServerTest : public RuntimeTest {
 protected:
  /// Restarts the runtime in server mode with this file, and starts nothing.
  void Configure(std::string_view config);
  /// Starts a server that is its own control server, and waits until it has registered.
  void StartServer(std::string_view server = {}, std::string_view sections = {});
  /// Lets the attempt to reach the control server that begins now succeed. Takes 110 ms.
  void CompleteControlLink();

  const ReservedPort reserved_;
  const std::string port_ = reserved_.Text();
};

}  // namespace tovimar::test

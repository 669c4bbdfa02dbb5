#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Lifetime.h"
#include "engine/core/Result.h"

namespace tovimar::net {
class HttpServer;
}

namespace tovimar::host {

/// The host's own world server for a local network: visitors get a read-only copy of the open
/// world as it was last saved. Playing together is the multiplayer mod's job.
class NetworkMain {
 public:
  struct Endpoint {
    std::string host;
    std::uint16_t port = 0;
  };

  NetworkMain();
  ~NetworkMain();

  /// Offers the open world until it is left. The port 0 takes a free one.
  Result<> StartServer(const Endpoint& endpoint);
  void StopServer();
  /// Absent while no server runs.
  std::optional<Endpoint> GetServer() const;

  /// Enters the world that another host offers.
  static Result<> Connect(const Endpoint& endpoint);

 private:
  std::string host_;
  std::unique_ptr<net::HttpServer> server_;
  Lifetime serving_;
};

/// "/startserver", "/stopserver" and "/clicktocontinue".
void RegisterNetworkCommands(Lifetime& owner);

}  // namespace tovimar::host

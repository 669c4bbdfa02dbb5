#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include <sys/types.h>

namespace tovimar::bench {

/// A child process that listens on a loopback port, so that its costs can be told from the load
/// generator's. It is listening when the constructor returns, and is killed by the destructor.
class ServerUnderLoad {
 public:
  /// The multiplayer server, being its own control server, with its default limits and logs, save
  /// that it takes any number of connections from loopback. Given the public key of a service, it
  /// admits only players with that service's play tokens.
  static ServerUnderLoad Multiplayer(int threadCount,
                                     const std::optional<std::filesystem::path>& playTokenKey = {});
  /// Passes each frame on, unread, to the other connections of its world (Relay.h).
  static ServerUnderLoad BareRelay(int threadCount);

  ServerUnderLoad(const ServerUnderLoad&) = delete;
  ServerUnderLoad& operator=(const ServerUnderLoad&) = delete;
  ~ServerUnderLoad();

  std::uint16_t Port() const { return port_; }
  double CpuSeconds() const;
  double PeakMebibytes() const;

 private:
  using Serve = std::function<void(std::uint16_t port, const std::filesystem::path& folder,
                                   const std::function<void()>& onListening)>;
  explicit ServerUnderLoad(const Serve& serve);

  std::uint16_t port_;
  std::filesystem::path folder_;
  pid_t id_ = 0;
};

}  // namespace tovimar::bench

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Value.h"

namespace tovimar::net {

inline constexpr std::string_view kBroadcastAddress = "255.255.255.255";

/// The IPv4 broadcast address of each of this machine's networks.
std::vector<std::string> BroadcastAddresses();
/// The IPv4 address of each of this machine's networks, loopback excepted.
std::vector<std::string> ExternalAddresses();

struct Datagram {
  /// The public id that the sender addressed.
  int fileId = 0;
  Value body;
  std::string ip;
  std::uint16_t port = 0;

  /// The sender's node id: "~udp", its address, "_" and its port.
  std::string Peer() const;
};

/// Sends and receives messages as IPv4 datagrams, in the transport's wire form. They reach only
/// this port's handler, in the state that opened it; malformed ones are ignored.
class UdpPort {
 public:
  using Handler = std::function<void(const Datagram&)>;

  /// Fails when the port is taken; 0 takes a free one.
  static Result<std::unique_ptr<UdpPort>> Open(std::uint16_t port, Handler handler,
                                               std::string_view host = "0.0.0.0");

  UdpPort(const UdpPort&) = delete;
  UdpPort& operator=(const UdpPort&) = delete;
  ~UdpPort();

  std::uint16_t Port() const;
  /// `ip` is numeric and may be a broadcast address. Success does not mean that it arrives.
  Result<> Send(std::string_view ip, std::uint16_t port, int fileId, const Value& body);

 private:
  class Socket;
  explicit UdpPort(std::shared_ptr<Socket> socket);

  std::shared_ptr<Socket> socket_;
};

}  // namespace tovimar::net

#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/net/Transport.h"

namespace tovimar::ruz {

class ConnectionBase;

/// A state's connections by peer id. The main state's registry also knows which other states hold
/// a connection for a peer, and tells them when the transport has lost it.
class ConnectionRegistry {
 public:
  ConnectionRegistry();

  std::int64_t NextConnectionId() { return ++lastConnectionId_; }
  void Add(std::shared_ptr<ConnectionBase> connection);
  /// Leaves alone another connection that has taken its place.
  void Remove(const ConnectionBase& connection);
  std::shared_ptr<ConnectionBase> Find(std::string_view nid) const;

  /// Asks that this state be told of the peer's disconnection.
  void ReportEstablished(const std::string& nid) const;

 private:
  void OnMessage(const Value& msg);
  void OnNetworkEvent(const net::NetworkEvent& event);
  void CloseLost(std::string_view nid) const;

  std::int64_t lastConnectionId_ = 0;
  StringMap<std::shared_ptr<ConnectionBase>> allConnections_;
  /// One link can reach several states.
  StringMap<std::set<std::string>> connectionThread_;
  Subscription networkEvents_;
};

}  // namespace tovimar::ruz

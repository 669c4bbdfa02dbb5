#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/net/SocketIo.h"
#include "local/Types.h"
#include "local/state/Accounts.h"

namespace tovimar::local {

/// The socket.io server. A user is signed in on one connection at a time: "app/login" with a valid
/// token kicks the earlier one out.
class LongConnections {
 public:
  LongConnections();

  void Accept(const net::HttpExchange& exchange);
  std::size_t Push(std::int64_t userId, const Value& message);
  void DropAll();

  const std::vector<SocketEvent>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }

 private:
  struct Connection {
    std::unique_ptr<net::WebSocket> socket;
    bool joined = false;
    std::optional<std::int64_t> userId;
  };

  void OnFrame(Connection& connection, std::string_view frame);
  void OnEvent(Connection& connection, const SocketEvent& event);
  void SignIn(Connection& connection, const User& user);

  std::map<std::uint64_t, Connection> connections_;
  std::uint64_t nextId_ = 0;
  std::vector<SocketEvent> events_;
  Timer pings_;
};

}  // namespace tovimar::local

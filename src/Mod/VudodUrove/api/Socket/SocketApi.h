#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Callback.h"
#include "engine/core/Value.h"

namespace tovimar::net {
class SocketIoClient;
}

namespace tovimar::vudod {

namespace SocketBaseApi {
/// The chat channel's address if it has one, else the environment's.
std::string GetApi();
}  // namespace SocketBaseApi

/// The run's one socket.io connection to the platform: `Use<SocketApi>()`.
class SocketApi {
 public:
  using Connection = std::shared_ptr<net::SocketIoClient>;

  /// Makes the connection and calls back once it is dialling. A later call does neither.
  void Connect(Callback<const Connection&> done);
  /// Null before Connect.
  const Connection& GetConnection() const { return connection_; }

  /// Sends one to ten arguments; a record in first place gets the user's `token`. False when
  /// nothing was sent.
  bool SendMsg(std::string_view event, List arguments);

 private:
  Connection connection_;
  std::int64_t nextAckId_ = 0;
};

}  // namespace tovimar::vudod

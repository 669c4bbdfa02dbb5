#pragma once

#include <memory>

#include "engine/core/Value.h"

namespace tovimar::ruz {

class Connection;
class NetClientHandler;

/// The client's end of the channel for an application's own data. It may outlive its net handler,
/// and then sends nothing.
class ClientDataHandler : public Object, public std::enable_shared_from_this<ClientDataHandler> {
 public:
  explicit ClientDataHandler(NetClientHandler& netHandler);

  /// Null while there is none.
  std::shared_ptr<Connection> GetConnection() const;
  void SendData(Value data) const;
  virtual void RecvData(const Value& /*data*/) {}

 private:
  std::weak_ptr<NetClientHandler> netHandler_;
};

}  // namespace tovimar::ruz

#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"

namespace tovimar::ruz {

class NetServerHandler;
class Player;

/// An application's end of one client's "DATA" packets. This one ignores them; derive from it,
/// register the class, and name it in the setting `DataHandler.filename`.
class ServerDataHandler {
 public:
  using Factory = std::function<std::unique_ptr<ServerDataHandler>(NetServerHandler&)>;

  /// For every state of the runtime; `make` is called in any of them.
  static void Register(std::string_view filename, Factory make);
  /// Of the configured class, or of this one when none has that name.
  static std::unique_ptr<ServerDataHandler> Create(NetServerHandler& netHandler);

  explicit ServerDataHandler(NetServerHandler& netHandler) : netHandler_(netHandler) {}
  virtual ~ServerDataHandler() = default;

  virtual void RecvData(const Value& /*data*/) {}

  /// Owns this handler.
  NetServerHandler& GetConnection() const { return netHandler_; }
  /// Null before the login.
  Player* GetPlayer() const;
  static PacketGeneral GetDataPacket(Value data);

  // Both send at once.
  void SendData(Value data) const;
  void SendDataToAllPlayer(Value data, bool bIncludeSelf = false) const;

 private:
  NetServerHandler& netHandler_;
};

}  // namespace tovimar::ruz

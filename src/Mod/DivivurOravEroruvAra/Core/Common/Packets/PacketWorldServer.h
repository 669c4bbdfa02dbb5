#pragma once

#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/Packet.h"

namespace tovimar::ruz {

struct WorldServerContent {
  /// Text or a number.
  Value worldId;
  std::optional<std::string> worldName, worldKey;
  std::optional<std::string> ip;
  /// Text or a number.
  Value port;
  std::optional<std::string> threadName;
  /// The asker's play token, as a login carries it; never in an answer.
  std::optional<std::string> password;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("worldId", self.worldId);
    field("worldName", self.worldName);
    field("worldKey", self.worldKey);
    field("ip", self.ip);
    field("port", self.port);
    field("threadName", self.threadName);
    field("password", self.password);
    field(kUnknownFields, self.unknown);
  }
};

/// Asks the control server where a world is; it comes back without `ip` when there is no room.
class PacketWorldServer : public PacketOf<WorldServerContent> {
 public:
  PacketWorldServer() = default;
  /// Fills in a missing `worldName`, which reading does not.
  explicit PacketWorldServer(WorldServerContent content);

 private:
  void Dispatch(NetHandler& handler) override;
};

}  // namespace tovimar::ruz

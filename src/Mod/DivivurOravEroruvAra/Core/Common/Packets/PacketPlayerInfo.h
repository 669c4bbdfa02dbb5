#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/Packet.h"

namespace tovimar::ruz {

enum class PlayerRole { Visitor = 0, Member = 1, Administrator = 2, Creator = 4 };

struct PlayerInfoContent {
  std::optional<std::int64_t> entityId;
  std::optional<std::string> username;
  /// "online" or "offline".
  std::optional<std::string> state;
  std::optional<PlayerRole> role;
  std::optional<Record> userinfo;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("entityId", self.entityId);
    field("username", self.username);
    field("state", self.state);
    field("role", self.role);
    field("userinfo", self.userinfo);
    field(kUnknownFields, self.unknown);
  }
};

/// Tells the others that a player has gone offline but stays in the world.
class PacketPlayerInfo : public PacketOf<PlayerInfoContent> {
 public:
  using PacketOf::PacketOf;

 private:
  void Dispatch(NetHandler& handler) override;
};

}  // namespace tovimar::ruz

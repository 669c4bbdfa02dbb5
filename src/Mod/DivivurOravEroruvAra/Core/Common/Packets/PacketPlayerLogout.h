/*
 * Carries who is leaving, by entity id and user name, and a reason, with Fields pairing each
 * member with its name in the message.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/Packet.h"

namespace tovimar::ruz {

struct PlayerLogoutContent {
  // This and the two members below may each be absent, so a handler must check before using them.
  std::optional<std::int64_t> entityId;
  std::optional<std::string> username, reason;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("entityId", self.entityId);
    field("username", self.username);
    field("reason", self.reason);
    field(kUnknownFields, self.unknown);
  }
};

/// A player leaves, or has left, the world.
class PacketPlayerLogout : public PacketOf<PlayerLogoutContent> {
 public:
  using PacketOf::PacketOf;

 private:
  void Dispatch(NetHandler& handler) override;
};

}  // namespace tovimar::ruz

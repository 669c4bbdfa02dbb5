#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/Packet.h"

namespace tovimar::ruz {

struct RoomStartContent {
  std::optional<std::int64_t> roomType;
  /// In seconds.
  std::optional<std::int64_t> roomLimitTime;
  std::optional<std::int64_t> creatUserId;
  /// "Normal" or "Ganker".
  std::optional<std::string> roomPlayType;
  std::optional<std::string> username;
  std::optional<std::int64_t> entityId;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("roomType", self.roomType);
    field("roomLimitTime", self.roomLimitTime);
    field("creatUserId", self.creatUserId);
    field("roomPlayType", self.roomPlayType);
    field("username", self.username);
    field("entityId", self.entityId);
    field(kUnknownFields, self.unknown);
  }
};

/// A client's request to start the room's game, or the server's notice of the role a player got.
class PacketRoomStart : public PacketOf<RoomStartContent> {
 public:
  using PacketOf::PacketOf;

 private:
  void Dispatch(NetHandler& handler) override;
};

}  // namespace tovimar::ruz

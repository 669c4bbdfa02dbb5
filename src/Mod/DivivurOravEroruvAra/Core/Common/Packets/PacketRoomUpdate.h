#pragma once

#include <cstdint>
#include <optional>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/Packet.h"

namespace tovimar::ruz {

struct RoomUpdateContent {
  std::optional<std::int64_t> roomState, timeLimit;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("roomState", self.roomState);
    field("timeLimit", self.timeLimit);
    field(kUnknownFields, self.unknown);
  }
};

/// The room's state and the seconds that are left of it.
class PacketRoomUpdate : public PacketOf<RoomUpdateContent> {
 public:
  using PacketOf::PacketOf;

 private:
  void Dispatch(NetHandler& handler) override;
};

}  // namespace tovimar::ruz

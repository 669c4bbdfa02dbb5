#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/Packet.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerEntityInfo.h"

namespace tovimar::ruz {

struct PlayerEntityInfoListContent {
  std::vector<PacketPlayerEntityInfo> playerEntityInfoList;
  std::optional<std::string> action;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("action", self.action);
    field(kUnknownFields, self.unknown);
  }
};

/// One player's motion frames in order, or all the players that the receiver is to see.
class PacketPlayerEntityInfoList : public PacketOf<PlayerEntityInfoListContent> {
 public:
  static constexpr std::string_view kSyncPlayerPosition = "SyncPlayerPosition";
  static constexpr std::string_view kSyncPlayerList = "SyncPlayerList";

  explicit PacketPlayerEntityInfoList(std::vector<PacketPlayerEntityInfo> entries = {},
                                      std::string_view name = kSyncPlayerPosition)
      : PacketOf({.playerEntityInfoList = std::move(entries), .action = std::string(name)}) {}

  void AddPacket(PacketPlayerEntityInfo packet) {
    playerEntityInfoList.push_back(std::move(packet));
  }
  void CleanPacket() { playerEntityInfoList.clear(); }
  bool Empty() const { return playerEntityInfoList.empty(); }

  /// The message of a list whose entries are written already, as their packets would write them.
  static Value WriteWritten(std::string_view name, List entries);

  void ReadPacket(const Value& msg) override;
  Value WritePacket() const override;

 private:
  void Dispatch(NetHandler& handler) override;
};

}  // namespace tovimar::ruz

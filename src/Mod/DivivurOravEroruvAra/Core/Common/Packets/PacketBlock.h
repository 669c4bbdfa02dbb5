#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/Packet.h"

namespace tovimar::ruz {

struct BlockContent {
  /// y * 900000000 + x * 30000 + z.
  std::optional<std::int64_t> blockIndex;
  /// 0 for no block; absent when only the entity changed.
  std::optional<int> blockId;
  /// Absent leaves it as it is.
  std::optional<std::int64_t> blockData;
  std::optional<int> blockFlag;
  /// Travels as `blockEntityPacketData`.
  std::shared_ptr<host::Packet> blockEntityPacket;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("blockIndex", self.blockIndex);
    field("blockId", self.blockId);
    field("blockData", self.blockData);
    field("blockFlag", self.blockFlag);
    field(kUnknownFields, self.unknown);
  }
};

/// One block change.
class PacketBlock : public PacketOf<BlockContent> {
 public:
  using PacketOf::PacketOf;

  void ReadPacket(const Value& msg) override;
  Value WritePacket() const override;

 private:
  void Dispatch(NetHandler& handler) override;
};

}  // namespace tovimar::ruz

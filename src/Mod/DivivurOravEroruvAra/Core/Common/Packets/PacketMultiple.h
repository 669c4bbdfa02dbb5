#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/Packet.h"

namespace tovimar::ruz {

struct MultipleContent {
  /// An entry whose id is unknown reads as null, and is neither processed nor written.
  std::vector<std::shared_ptr<host::Packet>> packets;
  /// "SyncBlock", "ForceSyncBlock", or none for a batch from the server.
  std::optional<std::string> action;
  Record unknown;
  /// The sender stamp of each entry as it was read, for SenderScope; never written.
  std::vector<Value> stamps;

  static void Fields(auto& self, auto&& field) {
    field("action", self.action);
    field(kUnknownFields, self.unknown);
  }
};

/// Several packets in one message.
class PacketMultiple : public PacketOf<MultipleContent> {
 public:
  using PacketOf::PacketOf;

  void ReadPacket(const Value& msg) override;
  Value WritePacket() const override;

  /// The message of a batch of packets that have been written already.
  static Value WriteBatch(List messages);

 private:
  void Dispatch(NetHandler& handler) override;
};

}  // namespace tovimar::ruz

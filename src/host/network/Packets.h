#pragma once

#include <optional>
#include <string>

#include "host/network/Packet.h"

// The host's own packets. Writing one adds no `id`; one that was read keeps the id it came with.

namespace tovimar::host {

struct ChatContent {
  std::optional<std::string> text;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("text", self.text);
    field(kUnknownFields, self.unknown);
  }
};

class PacketChat : public PacketOf<ChatContent> {
 public:
  using PacketOf::PacketOf;
  void ProcessPacket(NetHandler& handler) override;
};

/// Describes the entity of the block at a position.
struct BlockEntityContent {
  std::optional<int> x, y, z;
  Value data;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("x", self.x);
    field("y", self.y);
    field("z", self.z);
    field("data", self.data);
    field(kUnknownFields, self.unknown);
  }
};

class PacketUpdateEntitySign : public PacketOf<BlockEntityContent> {
 public:
  using PacketOf::PacketOf;
  void ProcessPacket(NetHandler& handler) override;
};

class PacketUpdateEntityBlock : public PacketOf<BlockEntityContent> {
 public:
  using PacketOf::PacketOf;
  void ProcessPacket(NetHandler& handler) override;
};

/// Whoever receives packets; it overrides the operations for those that it cares about.
class NetHandler {
 public:
  virtual ~NetHandler() = default;

  virtual void HandleChat(PacketChat&) {}
  virtual void HandleUpdateEntitySign(PacketUpdateEntitySign&) {}
  virtual void HandleUpdateEntityBlock(PacketUpdateEntityBlock&) {}
};

}  // namespace tovimar::host

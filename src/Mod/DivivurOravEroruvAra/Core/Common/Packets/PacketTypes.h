#pragma once

#include <memory>
#include <optional>
#include <typeindex>

#include "host/network/PacketTable.h"

namespace tovimar::ruz {

/// A state's packet registry, filled when it is made: `Use<PacketTypes>()`. What it does not know
/// itself it asks the host's table.
class PacketTypes {
 public:
  PacketTypes();

  void AddIdClassMapping(int packetId, const host::PacketClass& packetClass);
  std::optional<int> GetPacketId(std::type_index packetClass) const;
  std::shared_ptr<host::Packet> GetNewPacket(int packetId) const;

  /// A new packet read from the message; null when its `id` gives none.
  std::shared_ptr<host::Packet> Read(const Value& msg) const;
  /// The packet's message with its `id`, which the host's packets do not add themselves.
  Value Write(const host::Packet& packet) const;

 private:
  host::PacketTable own_;
  host::Packet_Types hosts_;
};

}  // namespace tovimar::ruz

/*
 * Keeps two maps in step, from id to class and from class to id, so that an id can be turned into
 * a new empty packet and a packet's class into its id. Registering a pair either fills both maps
 * or changes neither.
 */
#include "host/network/PacketTable.h"

#include "engine/core/Log.h"
#include "host/network/Packets.h"

namespace tovimar::host {

void PacketTable::AddIdClassMapping(int packetId, const PacketClass& packetClass) {
  constexpr std::string_view kTag = "Packet_Types";
  if (!packetClass.getInstance) return log::Warn(kTag, "unknown class for packet id:{}", packetId);
  if (packetIdToClassMap_.contains(packetId)) {
    return log::Warn(kTag, "Duplicate packet id:{}", packetId);
  }
  // Tried before the id is mapped, since a class that is already known must leave the new id
  // unknown: adding PacketChat under 200 changes nothing while it has 129.
  if (!packetClassToIdMap_.emplace(packetClass.type, packetId).second) {
    return log::Warn(kTag, "Duplicate packet class:{}", packetClass.type.name());
  }
  packetIdToClassMap_.emplace(packetId, packetClass);
}

std::optional<int> PacketTable::GetPacketId(std::type_index packetClass) const {
  const auto found = packetClassToIdMap_.find(packetClass);
  return found == packetClassToIdMap_.end() ? std::nullopt : std::optional(found->second);
}

std::shared_ptr<Packet> PacketTable::GetNewPacket(int packetId) const {
  const auto found = packetIdToClassMap_.find(packetId);
  return found == packetIdToClassMap_.end() ? nullptr : found->second.getInstance();
}

Packet_Types::Packet_Types() {
  AddIdClassMapping(kChat, PacketClass::Of<PacketChat>());
  AddIdClassMapping(kUpdateEntitySign, PacketClass::Of<PacketUpdateEntitySign>());
  AddIdClassMapping(kUpdateEntityBlock, PacketClass::Of<PacketUpdateEntityBlock>());
}

}  // namespace tovimar::host

#pragma once

#include <map>
#include <memory>
#include <optional>
#include <typeindex>

#include "host/network/Packet.h"

namespace tovimar::host {

struct PacketClass {
  std::type_index type = typeid(void);
  std::shared_ptr<Packet> (*getInstance)() = nullptr;

  template <std::derived_from<Packet> T>
  static PacketClass Of() {
    return {typeid(T), []() -> std::shared_ptr<Packet> { return std::make_shared<T>(); }};
  }
};

/// Packet ids and their classes, in both directions.
class PacketTable {
 public:
  /// Warns, and keeps what it has, when the class is empty or either is registered already.
  void AddIdClassMapping(int packetId, const PacketClass& packetClass);

  std::optional<int> GetPacketId(std::type_index packetClass) const;
  /// Null for an unknown id.
  std::shared_ptr<Packet> GetNewPacket(int packetId) const;

 private:
  std::map<int, PacketClass> packetIdToClassMap_;
  std::map<std::type_index, int> packetClassToIdMap_;
};

/// The table of the host's own packets.
class Packet_Types : public PacketTable {
 public:
  static constexpr int kChat = 129;
  static constexpr int kUpdateEntitySign = 130;
  static constexpr int kUpdateEntityBlock = 131;

  Packet_Types();
};

}  // namespace tovimar::host

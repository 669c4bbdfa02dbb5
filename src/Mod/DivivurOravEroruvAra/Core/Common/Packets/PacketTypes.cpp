/*
 * Maps packet ids to classes and back, and so turns messages into packets and packets into
 * messages. The constructor fills the module's own table, and lookups ask that table first and the
 * host's second. Read picks the class by the message's `id` and lets the new packet read the
 * message; Write lets the packet write itself and then sets the id.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketTypes.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketBlock.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketMultiple.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerEntityInfo.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerEntityInfoList.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerInfo.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerLogin.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerLogout.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketRoomStart.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketRoomUpdate.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketTick.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketWorldServer.h"

namespace tovimar::ruz {

using host::PacketClass;

PacketTypes::PacketTypes() {
  // These numbers travel in the messages, so both ends must agree on them. 105 has no class here,
  // so a message with that id is left to the host's table.
  AddIdClassMapping(100, PacketClass::Of<PacketPlayerLogin>());
  AddIdClassMapping(101, PacketClass::Of<PacketPlayerLogout>());
  AddIdClassMapping(102, PacketClass::Of<PacketPlayerEntityInfo>());
  AddIdClassMapping(103, PacketClass::Of<PacketPlayerEntityInfoList>());
  AddIdClassMapping(104, PacketClass::Of<PacketBlock>());
  AddIdClassMapping(106, PacketClass::Of<PacketWorldServer>());
  AddIdClassMapping(107, PacketClass::Of<PacketTick>());
  AddIdClassMapping(108, PacketClass::Of<PacketPlayerInfo>());
  AddIdClassMapping(109, PacketClass::Of<PacketMultiple>());
  AddIdClassMapping(110, PacketClass::Of<PacketGeneral>());
  AddIdClassMapping(111, PacketClass::Of<PacketRoomStart>());
  AddIdClassMapping(112, PacketClass::Of<PacketRoomUpdate>());
}

// Adds to the module's own table only, so a mapping made here takes precedence over the host's.
void PacketTypes::AddIdClassMapping(int packetId, const PacketClass& packetClass) {
  own_.AddIdClassMapping(packetId, packetClass);
}

std::optional<int> PacketTypes::GetPacketId(std::type_index packetClass) const {
  const auto id = own_.GetPacketId(packetClass);
  return id ? id : hosts_.GetPacketId(packetClass);
}

std::shared_ptr<host::Packet> PacketTypes::GetNewPacket(int packetId) const {
  auto packet = own_.GetNewPacket(packetId);
  // The host's table is asked only when the own one gives null, the same order as in GetPacketId;
  // the result is null when neither knows the id.
  return packet ? packet : hosts_.GetNewPacket(packetId);
}

std::shared_ptr<host::Packet> PacketTypes::Read(const Value& msg) const {
  // A missing `id`, or one that does not convert to int, gives null without a lookup.
  const auto id = FromValue<int>(msg["id"]);
  auto packet = id ? GetNewPacket(*id) : nullptr;
  if (packet) packet->ReadPacket(msg);
  return packet;
}

Value PacketTypes::Write(const host::Packet& packet) const {
  Value msg = packet.WritePacket();
  // typeid on a reference to a polymorphic class gives the object's actual class, so a PacketBlock
  // passed as host::Packet gets 104.
  msg.Set("id", GetPacketId(typeid(packet)));
  return msg;
}

}  // namespace tovimar::ruz

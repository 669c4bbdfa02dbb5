#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/Packet.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketTypes.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz {

std::optional<int> Packet::GetPacketId() const {
  return Use<PacketTypes>().GetPacketId(typeid(*this));
}

void Packet::ProcessPacket(host::NetHandler& handler) {
  if (auto* multiplayer = dynamic_cast<NetHandler*>(&handler)) Dispatch(*multiplayer);
}

}  // namespace tovimar::ruz

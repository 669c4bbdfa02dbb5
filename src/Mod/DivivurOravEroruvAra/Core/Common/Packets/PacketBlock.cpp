#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketBlock.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketTypes.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz {

namespace {

constexpr std::string_view kEntityField = "blockEntityPacketData";

}  // namespace

void PacketBlock::ReadPacket(const Value& msg) {
  PacketOf::ReadPacket(msg);
  blockEntityPacket = Use<PacketTypes>().Read(unknown.Erase(kEntityField));
  // Receivers process it, so it must not be a way to pass them any other packet.
  if (!dynamic_cast<host::BlockEntityContent*>(blockEntityPacket.get())) blockEntityPacket.reset();
}

Value PacketBlock::WritePacket() const {
  Value msg = PacketOf::WritePacket();
  if (blockEntityPacket) msg.Set(kEntityField, Use<PacketTypes>().Write(*blockEntityPacket));
  return msg;
}

void PacketBlock::Dispatch(NetHandler& handler) { handler.HandleBlock(*this); }

}  // namespace tovimar::ruz

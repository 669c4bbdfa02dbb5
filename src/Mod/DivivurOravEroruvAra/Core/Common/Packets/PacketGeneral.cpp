/*
 * Makes the data and relogin forms of the general packet and, on receipt, offers a data packet's
 * content to the handler before the packet itself.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/GeneralActions.h"

namespace tovimar::ruz {

PacketGeneral PacketGeneral::GetDataPacket(Value data) {
  return PacketGeneral(actions::kData, std::move(data));
}

PacketGeneral PacketGeneral::GetReloginPacket(Value data) {
  return PacketGeneral(actions::kRelogin, std::move(data));
}

bool PacketGeneral::IsReloginPacket() const { return action == actions::kRelogin; }

void PacketGeneral::Dispatch(NetHandler& handler) {
  // When HandleData returns false, the data packet still reaches HandleGeneral, as packets with
  // other actions do.
  if (action == actions::kData && handler.HandleData(data)) return;
  handler.HandleGeneral(*this);
}

}  // namespace tovimar::ruz

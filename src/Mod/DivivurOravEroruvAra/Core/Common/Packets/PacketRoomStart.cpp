/*
 * Passes a received room start packet on to the handler's HandleRoomStart.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketRoomStart.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"

namespace tovimar::ruz {

void PacketRoomStart::Dispatch(NetHandler& handler) { handler.HandleRoomStart(*this); }

}  // namespace tovimar::ruz

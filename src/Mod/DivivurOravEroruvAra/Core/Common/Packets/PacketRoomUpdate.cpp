/*
 * Passes a received room update packet on to the handler's HandleRoomUpdate.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketRoomUpdate.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"

namespace tovimar::ruz {

void PacketRoomUpdate::Dispatch(NetHandler& handler) { handler.HandleRoomUpdate(*this); }

}  // namespace tovimar::ruz

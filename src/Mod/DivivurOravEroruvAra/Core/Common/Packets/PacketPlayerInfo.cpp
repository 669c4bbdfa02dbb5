/*
 * Passes a received player info packet on to the handler's HandlePlayerInfo.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerInfo.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"

namespace tovimar::ruz {

void PacketPlayerInfo::Dispatch(NetHandler& handler) { handler.HandlePlayerInfo(*this); }

}  // namespace tovimar::ruz

/*
 * Passes a received logout packet on to the handler's HandlePlayerLogout.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerLogout.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"

namespace tovimar::ruz {

void PacketPlayerLogout::Dispatch(NetHandler& handler) { handler.HandlePlayerLogout(*this); }

}  // namespace tovimar::ruz

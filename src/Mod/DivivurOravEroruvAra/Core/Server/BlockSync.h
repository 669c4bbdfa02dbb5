#pragma once

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Player.h"

/// Routes the exchange in which a newcomer copies the changed blocks from an earlier player. The
/// server holds none of them, and keeps no record of who still owes an answer.
namespace tovimar::ruz::sync_block {

/// The newcomer must be registered, since the later steps find it by its entity id.
void Begin(Player& newcomer);
/// A "SyncBlock" general packet of `sender`: passed on, answered or dropped as its step says.
void HandleGeneralSyncBlock(const PacketGeneral& packet, Player& sender);

}  // namespace tovimar::ruz::sync_block

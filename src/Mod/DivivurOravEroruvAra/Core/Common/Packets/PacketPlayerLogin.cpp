/*
 * Gives a login made from content its world name, and passes received logins to HandlePlayerLogin.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerLogin.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WorldName.h"

namespace tovimar::ruz {

PacketPlayerLogin::PacketPlayerLogin(PlayerLoginContent content) : PacketOf(std::move(content)) {
  // The content has been moved into the base by now, so this reads and sets the packet's own
  // member.
  worldName = WorldNameOrDefault(worldName);
}

void PacketPlayerLogin::Dispatch(NetHandler& handler) { handler.HandlePlayerLogin(*this); }

}  // namespace tovimar::ruz

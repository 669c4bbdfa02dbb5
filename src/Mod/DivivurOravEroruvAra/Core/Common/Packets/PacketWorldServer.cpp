/*
 * Gives a world request made from content its world name, and passes received ones to
 * HandleWorldServer.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketWorldServer.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WorldName.h"

namespace tovimar::ruz {

PacketWorldServer::PacketWorldServer(WorldServerContent content) : PacketOf(std::move(content)) {
  // Works on the packet's own member, since the content has already been moved into the base.
  worldName = WorldNameOrDefault(worldName);
}

void PacketWorldServer::Dispatch(NetHandler& handler) { handler.HandleWorldServer(*this); }

}  // namespace tovimar::ruz

/*
 * Asks the server to start a room of fixed type and time limit, with the main player's entity id
 * as its creator, through the world's send queue.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/RoomManager.h"

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketRoomStart.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WrittenPacket.h"

namespace tovimar::ruz {

void RoomManager::SendStartRoom() const {
  if (!mainPlayer_) return;
  world_.AddToSendQueue(PacketRoomStart(
      {.roomType = 1, .roomLimitTime = 600, .creatUserId = mainPlayer_->GetEntityId()}));
}

}  // namespace tovimar::ruz

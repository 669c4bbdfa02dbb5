/*
 * Completes a double dispatch: each packet class passes itself to its own operation of the
 * handler, which needs no casts.
 */
#include "host/network/Packets.h"

namespace tovimar::host {

void PacketChat::ProcessPacket(NetHandler& handler) { handler.HandleChat(*this); }

void PacketUpdateEntitySign::ProcessPacket(NetHandler& handler) {
  handler.HandleUpdateEntitySign(*this);
}

void PacketUpdateEntityBlock::ProcessPacket(NetHandler& handler) {
  handler.HandleUpdateEntityBlock(*this);
}

}  // namespace tovimar::host

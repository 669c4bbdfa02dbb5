#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"

namespace tovimar::ruz {

namespace {

constexpr std::string_view kData = "DATA";
constexpr std::string_view kRelogin = "RELOGIN";

}  // namespace

PacketGeneral PacketGeneral::GetDataPacket(Value data) {
  return PacketGeneral(kData, std::move(data));
}

PacketGeneral PacketGeneral::GetReloginPacket(Value data) {
  return PacketGeneral(kRelogin, std::move(data));
}

bool PacketGeneral::IsReloginPacket() const { return action == kRelogin; }

void PacketGeneral::Dispatch(NetHandler& handler) {
  if (action == kData && handler.HandleData(data)) return;
  handler.HandleGeneral(*this);
}

}  // namespace tovimar::ruz

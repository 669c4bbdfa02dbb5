#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"

namespace tovimar::lumiko::online {

/// The education client's connection to a world server: its login carries the group flag, it
/// keeps the server-line answers, and it shows a plain grey name while offline.
class NetClientHandler : public ruz::NetClientHandler {
 public:
  using ruz::NetClientHandler::NetClientHandler;

  void Init() override;
  void HandleGeneral(ruz::PacketGeneral& packet) override;
  void HandlePlayerLogin(ruz::PacketPlayerLogin& packet) override;
  /// Rooms start through StartRoomLogic.
  void StartRoom() {}

 protected:
  void Login() override;
  void Offline() override;

 private:
  void HandleBrindleMoor(const Value& data) const;
};

}  // namespace tovimar::lumiko::online

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"

namespace tovimar::lumiko::online {

/// Who sent the command line that is running, when it came from another player.
struct RelayedSender {
  /// As the server stamped it; absent when the server did not.
  std::optional<std::int64_t> entityId;
  std::optional<std::string> username;
};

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

  /// While a relayed command line runs: its sender. Null while a line of this client runs.
  static const RelayedSender* CurrentRelay();

 protected:
  void Login() override;
  void Offline() override;

 private:
  void HandleBrindleMoor(const Value& data) const;
};

}  // namespace tovimar::lumiko::online

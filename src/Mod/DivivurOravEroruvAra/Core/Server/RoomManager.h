#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketRoomStart.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayerManager.h"

namespace tovimar::ruz {

/// The numbers go on the wire.
enum class RoomState { Init = 1, Start, Ready, Play, End };

struct RoomConfig {
  std::optional<std::int64_t> roomType, creatUserId;
  /// The whole game, with the phases before play.
  std::chrono::seconds roomLimitTime{};
};

namespace server {

/// The one timed game of a world. The first request starts its clock, and it never starts again.
class RoomManager {
 public:
  /// For a request that names no limit.
  static constexpr std::chrono::seconds kDefaultLimitTime{600};

  explicit RoomManager(PlayerManager& playerManager) : playerManager_(playerManager) {}

  RoomState GetState() const { return state_; }
  bool IsStart() const { return state_ >= RoomState::Start; }
  bool IsEnd() const { return state_ == RoomState::End; }

  /// The first player is a ganker, and so are the 5th, the 9th and the 13th.
  PlayType StartLogic(const PacketRoomStart& request, Player& player);

 private:
  void UpdateConfig(const PacketRoomStart& request);
  void UpdateLogic();
  void Enter(RoomState state);
  void StopLogic();
  void SendRoomStateToPlayer() const;
  std::chrono::seconds GetTimeLimit() const;
  PlayType ProcessPlayer(Player& player);

  PlayerManager& playerManager_;
  std::optional<RoomConfig> roomConfig_;
  RoomState state_ = RoomState::Init;
  std::chrono::seconds roomStartTime_{}, roomStateTime_{};
  /// Only as many names as can make a difference to the play types.
  std::set<std::string> players_;
  int gankerCount_ = 0;
  Timer timer_;
};

}  // namespace server
}  // namespace tovimar::ruz

#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketRoomStart.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayerManager.h"

namespace tovimar::ruz {

/// A room's states. The numbers go on the wire.
enum class StateConfig { INIT = 1, START, Ready, Play, END };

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

  StateConfig GetState() const { return state_; }
  bool IsStart() const { return state_ >= StateConfig::START; }
  bool IsEnd() const { return state_ == StateConfig::END; }

  /// The first player is a ganker, and so are the 5th, the 9th and the 13th.
  PlayType StartLogic(const PacketRoomStart& request, Player& player);

 private:
  void UpdateConfig(const PacketRoomStart& request);
  void UpdateLogic();
  void Enter(StateConfig state);
  void StopLogic();
  void SendRoomStateToPlayer() const;
  std::chrono::seconds GetTimeLimit() const;
  PlayType ProcessPlayer(Player& player);

  PlayerManager& playerManager_;
  std::optional<RoomConfig> roomConfig_;
  StateConfig state_ = StateConfig::INIT;
  std::chrono::seconds roomStartTime_{}, roomStateTime_{};
  /// Only as many names as can make a difference to the play types.
  std::set<std::string> players_;
  /// How many players have been given each play type.
  std::map<PlayType, int> playerTypeCount_{{PlayType::Ganker, 0}, {PlayType::Normal, 0}};
  Timer timer_;
};

}  // namespace server
}  // namespace tovimar::ruz

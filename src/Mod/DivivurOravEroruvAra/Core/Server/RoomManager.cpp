/*
 * Runs one timed game. The first start request stores the settings and starts a one-second timer,
 * whose ticks move the state through START, Ready and Play to END. Every request, first or later,
 * also gives its player a play type. Changes made by a tick go through Enter, which restarts the
 * state's clock and sends the new state to the players.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/RoomManager.h"

#include <algorithm>
#include <array>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketRoomUpdate.h"

namespace tovimar::ruz::server {
namespace {

using std::chrono::seconds;

/// The phases' lengths.
struct TimeConfig {
  static constexpr seconds START{10};
  static constexpr seconds Ready{30};
};

/// A room with more players than one of these steps has one more ganker.
struct PlayTypeLimit {
  static constexpr std::size_t Step1 = 4;
  static constexpr std::size_t Step2 = 8;
  static constexpr std::size_t Step3 = 12;
  static constexpr std::array<std::size_t, 3> kSteps{Step1, Step2, Step3};
};

}  // namespace

PlayType RoomManager::StartLogic(const PacketRoomStart& request, Player& player) {
  if (!IsStart()) {
    state_ = StateConfig::START;
    UpdateConfig(request);
    // The settings must be stored by now, as each tick dereferences them.
    timer_ = Timer::Every(1s, [this] { UpdateLogic(); });
  }
  return ProcessPlayer(player);
}

void RoomManager::UpdateConfig(const PacketRoomStart& request) {
  roomConfig_ = {
      .roomType = request.roomType,
      .creatUserId = request.creatUserId,
      .roomLimitTime = seconds(request.roomLimitTime.value_or(kDefaultLimitTime.count()))};
}

// Counts ticks as seconds. A phase must be exceeded, not just reached, so START gives way at tick
// 11 and Ready, counted from zero again, at tick 42. The limit cuts off any phase: one of 20 ends
// the game in Ready.
void RoomManager::UpdateLogic() {
  ++roomStartTime_;
  ++roomStateTime_;
  Use<RUZ>().INFO.Format("UpdateLogic roomStartTime:[{}] roomLimitTime:[{}]",
                         roomStartTime_.count(), roomConfig_->roomLimitTime.count());
  if (state_ == StateConfig::START && roomStateTime_ > TimeConfig::START) Enter(StateConfig::Ready);
  if (state_ == StateConfig::Ready && roomStateTime_ > TimeConfig::Ready) Enter(StateConfig::Play);
  if (roomStartTime_ >= roomConfig_->roomLimitTime) StopLogic();
}

void RoomManager::Enter(StateConfig state) {
  state_ = state;
  roomStateTime_ = {};
  SendRoomStateToPlayer();
}

void RoomManager::StopLogic() {
  timer_.Stop();
  players_.clear();
  for (auto& [type, count] : playerTypeCount_) count = 0;
  roomStartTime_ = {};
  Enter(StateConfig::END);
}

void RoomManager::SendRoomStateToPlayer() const {
  playerManager_.SendPacketToAllPlayers(PacketRoomUpdate(
      {.roomState = static_cast<std::int64_t>(state_), .timeLimit = GetTimeLimit().count()}));
}

seconds RoomManager::GetTimeLimit() const {
  switch (state_) {
    case StateConfig::START:
      return TimeConfig::START;
    case StateConfig::Ready:
      return TimeConfig::Ready;
    case StateConfig::Play:
      // What is left of the whole game: 600 - 42 = 558 when play begins at tick 42.
      return roomConfig_->roomLimitTime - roomStartTime_;
    default:
      return {};
  }
}

// The set counts a name once and stops growing at 13, where all three steps are passed. With the
// 5th name one step is passed and one ganker exists, so 1 <= 1 makes a second.
PlayType RoomManager::ProcessPlayer(Player& player) {
  if (players_.size() <= PlayTypeLimit::Step3) players_.insert(player.GetUserName());
  const auto stepsPassed = std::ranges::count_if(
      PlayTypeLimit::kSteps, [this](std::size_t limit) { return players_.size() > limit; });
  const PlayType type =
      playerTypeCount_[PlayType::Ganker] <= stepsPassed ? PlayType::Ganker : PlayType::Normal;
  ++playerTypeCount_[type];
  player.SetPlayType(type);
  return type;
}

}  // namespace tovimar::ruz::server

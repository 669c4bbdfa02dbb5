#include "Mod/DivivurOravEroruvAra/Core/Server/RoomManager.h"

#include <algorithm>
#include <array>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketRoomUpdate.h"

namespace tovimar::ruz::server {
namespace {

using std::chrono::seconds;

constexpr seconds kStartTime{10};
constexpr seconds kReadyTime{30};
/// A room with more players than one of these has one more ganker.
constexpr std::array<std::size_t, 3> kPlayTypeLimit{4, 8, 12};

}  // namespace

PlayType RoomManager::StartLogic(const PacketRoomStart& request, Player& player) {
  if (!IsStart()) {
    state_ = RoomState::Start;
    UpdateConfig(request);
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

void RoomManager::UpdateLogic() {
  ++roomStartTime_;
  ++roomStateTime_;
  Use<RUZ>().INFO.Format("UpdateLogic roomStartTime:[{}] roomLimitTime:[{}]",
                         roomStartTime_.count(), roomConfig_->roomLimitTime.count());
  if (state_ == RoomState::Start && roomStateTime_ > kStartTime) Enter(RoomState::Ready);
  if (state_ == RoomState::Ready && roomStateTime_ > kReadyTime) Enter(RoomState::Play);
  if (roomStartTime_ >= roomConfig_->roomLimitTime) StopLogic();
}

void RoomManager::Enter(RoomState state) {
  state_ = state;
  roomStateTime_ = {};
  SendRoomStateToPlayer();
}

void RoomManager::StopLogic() {
  timer_.Stop();
  players_.clear();
  gankerCount_ = 0;
  roomStartTime_ = {};
  Enter(RoomState::End);
}

void RoomManager::SendRoomStateToPlayer() const {
  playerManager_.SendPacketToAllPlayers(PacketRoomUpdate(
      {.roomState = static_cast<std::int64_t>(state_), .timeLimit = GetTimeLimit().count()}));
}

seconds RoomManager::GetTimeLimit() const {
  switch (state_) {
    case RoomState::Start:
      return kStartTime;
    case RoomState::Ready:
      return kReadyTime;
    case RoomState::Play:
      return roomConfig_->roomLimitTime - roomStartTime_;
    default:
      return {};
  }
}

PlayType RoomManager::ProcessPlayer(Player& player) {
  if (players_.size() <= kPlayTypeLimit.back()) players_.insert(player.GetUserName());
  const auto stepsPassed = std::ranges::count_if(
      kPlayTypeLimit, [this](std::size_t limit) { return players_.size() > limit; });
  const PlayType type = gankerCount_ <= stepsPassed ? PlayType::Ganker : PlayType::Normal;
  if (type == PlayType::Ganker) ++gankerCount_;
  player.SetPlayType(type);
  return type;
}

}  // namespace tovimar::ruz::server

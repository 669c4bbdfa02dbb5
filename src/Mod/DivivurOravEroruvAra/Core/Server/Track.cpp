/*
 * Keeps walked spots and stands one offline player on each. A player without a free spot waits in
 * a queue, which AddPosition serves by one player for each spot it records.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/Track.h"

#include "Mod/DivivurOravEroruvAra/Core/Server/Player.h"

namespace tovimar::ruz {

void Track::AddPosition(const GridPos& block, const RealPos& real) {
  if (positionCount_ > kMaxPositionCount) return;
  int& positionCount = GetArea(block);
  if (positionCount >= kAreaMaxPositionCount) return;
  ++positionCount;
  ++positionCount_;
  positions_[block.Index()] = {block, real};

  if (unpositionPlayerList_.empty()) return;
  Player& waiting = *unpositionPlayerList_.front();
  // Taken off the queue before it is placed, because AddOfflinePlayer puts it back at the end when
  // no spot is free.
  unpositionPlayerList_.pop_front();
  AddOfflinePlayer(waiting);
}

int& Track::GetArea(const GridPos& block) { return areas_[GetAreaIndex(block)]; }

const Track::Position* Track::GetAvailablePos() const {
  for (const auto& [index, position] : positions_) {
    if (!positionPlayer_.contains(index)) return &position;
  }
  return nullptr;
}

void Track::AddOfflinePlayer(Player& player) {
  const Position* position = GetAvailablePos();
  if (!position) return unpositionPlayerList_.push_back(&player);
  positionPlayer_[position->block.Index()] = &player;
  player.SetPos(position->real);
  player.SetBlockPos(position->block);
}

void Track::RemoveOfflinePlayer(const Player& player) {
  // Found by value, as the map is keyed by block. The spot itself stays in positions_, free for
  // another player.
  std::erase_if(positionPlayer_, [&](const auto& placed) { return placed.second == &player; });
  std::erase(unpositionPlayerList_, &player);
}

}  // namespace tovimar::ruz

/*
 * Keeps the other players of a world in a map by user name and decides who is near enough to the
 * main player to stay. The map's key must follow the entity's name, so a renamed player has to
 * pass through AddPlayer again. Leaving the map by RemovePlayer or ClearPlayers also destroys the
 * entity; lookups by id search the whole map.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerManager.h"

#include <cmath>

namespace tovimar::ruz {

void PlayerManager::AddPlayer(const Player& player) {
  if (!player || player->GetUserName().empty()) return;
  const Player added = player;  // The argument may be one of the entries.
  // One that is attached may be filed under an old name or this one. Its entry is erased without
  // Destroy, or RemovePlayer below could destroy the very entity that is being added.
  if (added->IsAttached()) {
    std::erase_if(players_, [&](const auto& entry) { return entry.second == added; });
  }
  RemovePlayer(added->GetUserName());
  added->Attach();
  players_[added->GetUserName()] = added;
}

void PlayerManager::RemovePlayer(std::string_view username) {
  const auto found = players_.find(username);
  if (found == players_.end()) return;
  found->second->Destroy();
  players_.erase(found);
}

void PlayerManager::ClearPlayers() {
  // The map is emptied first, so whatever Destroy sets off finds no players and cannot disturb the
  // loop.
  for (const auto& [name, player] : std::exchange(players_, {})) player->Destroy();
}

PlayerManager::Player PlayerManager::GetPlayerByUserName(std::string_view username) const {
  const auto found = players_.find(username);
  return found == players_.end() ? nullptr : found->second;
}

PlayerManager::Player PlayerManager::GetPlayerByEntityId(std::int64_t entityId) const {
  for (const auto& [name, player] : players_) {
    if (player->GetEntityId() == entityId) return player;
  }
  return nullptr;
}

bool PlayerManager::IsVisible(const host::Entity& player) const {
  const host::BlockPos pos = player.GetBlockPos();
  return IsInnerVisibleArea(pos.x, pos.z);
}

bool PlayerManager::IsInnerVisibleArea(std::int64_t bx, std::int64_t bz) const {
  if (!mainPlayer_) return false;
  // A size of 9.7 becomes 9 with a reach of 4 blocks each way; anything from 0 up to 1 becomes 0,
  // which means no limit.
  const double side = std::floor(areaSize_.value_or(0));
  if (side == 0) return true;
  const auto isNear = [reach = std::floor(side / 2)](std::int64_t theirs, int ours) {
    // Subtracting as doubles cannot overflow, however extreme the coordinate that a peer sends.
    return std::abs(static_cast<double>(theirs) - ours) <= reach;
  };
  const host::BlockPos centre = mainPlayer_->GetBlockPos();
  return isNear(bx, centre.x) && isNear(bz, centre.z);
}

void PlayerManager::HideOfflinePlayers() {
  for (const auto& [name, player] : players_) {
    if (!player->IsOnline()) player->SetVisible(false);
  }
}

void PlayerManager::SetAllVisible(bool visible) {
  for (const auto& [name, player] : players_) player->SetVisible(visible);
}

}  // namespace tovimar::ruz

/*
 * Finds, moves and clears the entities of the world, and swaps its player.
 */
#include "host/entities/EntityManager.h"

#include <algorithm>

namespace tovimar::host {

std::shared_ptr<Entity> EntityManager::FindByName(std::string_view name) const {
  const auto found = std::ranges::find_if(
      entities_, [&](const auto& entity) { return entity->GetName() == name; });
  return found == entities_.end() ? nullptr : *found;
}

void EntityManager::SetMainPlayer(std::shared_ptr<EntityPlayer> player) {
  if (player_ && player_ != player) player_->Destroy();
  player_ = std::move(player);
  if (player_) player_->Attach();
}

void EntityManager::FrameMove(double deltaTime) {
  // Runs over a copy, since a FrameMove may add or remove entities; one removed earlier in the
  // frame is skipped.
  for (const auto& entity : Entities(entities_)) {
    if (entity->IsAttached()) entity->FrameMove(deltaTime);
  }
}

// Ends only because Destroy takes the entity out of `entities_`.
void EntityManager::Clear() {
  while (!entities_.empty()) entities_.back()->Destroy();
}

}  // namespace tovimar::host

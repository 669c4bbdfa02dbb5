#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/entities/EntityPlayer.h"

namespace tovimar::host {

/// The entities of the open world: `Use<EntityManager>()`.
class EntityManager {
 public:
  using Entities = std::vector<std::shared_ptr<Entity>>;

  const Entities& GetEntities() const { return entities_; }
  std::shared_ptr<Entity> FindByName(std::string_view name) const;

  /// The player whom the person controls; null while no world is open.
  const std::shared_ptr<EntityPlayer>& GetPlayer() const { return player_; }
  /// The entity that the camera follows.
  std::shared_ptr<Entity> GetFocus() const { return player_; }
  /// Attaches it, and destroys the player before it.
  void SetMainPlayer(std::shared_ptr<EntityPlayer> player);

  /// Local entities are numbered from here on.
  void SetEntityId(std::int64_t next) { nextId_ = next; }

  void FrameMove(double deltaTime);
  void Clear();

 private:
  friend class Entity;

  Entities entities_;
  std::shared_ptr<EntityPlayer> player_;
  std::int64_t nextId_ = 1;
};

}  // namespace tovimar::host

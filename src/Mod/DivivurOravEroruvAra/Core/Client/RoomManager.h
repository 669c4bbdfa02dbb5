#pragma once

#include <memory>

namespace tovimar::ruz {

class EntityMainPlayer;
class GeneralGameWorld;

/// Starts a client world's room. The server's notices about it go to the filter "ruz".
class RoomManager {
 public:
  explicit RoomManager(GeneralGameWorld& world) : world_(world) {}

  void SetMainPlayer(std::shared_ptr<EntityMainPlayer> player) { mainPlayer_ = std::move(player); }
  /// Does nothing before the login has been answered.
  void SendStartRoom() const;

 private:
  GeneralGameWorld& world_;
  std::shared_ptr<EntityMainPlayer> mainPlayer_;
};

}  // namespace tovimar::ruz

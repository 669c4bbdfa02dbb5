#pragma once

#include <functional>

#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerInfo.h"
#include "host/entities/Entity.h"

namespace tovimar::ruz {

/// Keeps the display over a player's head: badges, name and school. The entity owns it.
class AppEntityPlayerHelper {
 public:
  template <typename Player>
  AppEntityPlayerHelper(Player& entityPlayer, bool isMainPlayer)
      : entity_(entityPlayer),
        holder_(entityPlayer),
        store_(std::bind_front(&Player::SetSuperPlayerInfo, &entityPlayer)),
        isMainPlayer_(isMainPlayer) {}

  host::Entity& GetEntityPlayer() const { return entity_; }
  const Record& GetPlayerInfo() const { return holder_.GetPlayerInfo(); }
  Record GetUserInfo() const { return UserInfo::Read(GetPlayerInfo()["userinfo"]); }

  /// Stores it, and redraws if it brings another state or user name.
  void SetPlayerInfo(Record playerInfo) const;
  void SetHeadOnDisplay() const;

 private:
  host::Entity& entity_;
  const PlayerInfoHolder& holder_;
  std::function<void(const Record&)> store_;
  bool isMainPlayer_;
};

}  // namespace tovimar::ruz

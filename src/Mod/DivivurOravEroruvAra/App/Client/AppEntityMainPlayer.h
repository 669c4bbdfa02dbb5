#pragma once

#include "Mod/DivivurOravEroruvAra/App/Client/AppEntityPlayerHelper.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/EntityMainPlayer.h"
#include "engine/core/Subscription.h"

namespace tovimar::ruz {

/// The default client's local player. Its display follows the "UpdateUserInfo" of the filter "ruz".
class AppEntityMainPlayer : public EntityMainPlayer {
 public:
  AppEntityMainPlayer();

  bool IsShowHeadOnDisplay() const override { return false; }
  void SetPlayerInfo(const Record& playerInfo) override { helper_.SetPlayerInfo(playerInfo); }
  void SetSuperPlayerInfo(const Record& playerInfo) { EntityMainPlayer::SetPlayerInfo(playerInfo); }

 private:
  Value OnMessage(const Value& message);

  AppEntityPlayerHelper helper_{*this, true};
  Subscription messages_;
};

}  // namespace tovimar::ruz

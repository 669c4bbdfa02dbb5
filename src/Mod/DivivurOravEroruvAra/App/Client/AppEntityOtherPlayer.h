#pragma once

#include "Mod/DivivurOravEroruvAra/App/Client/AppEntityPlayerHelper.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/EntityOtherPlayer.h"

namespace tovimar::ruz {

/// The default client's copy of another player. A click on it opens that user's page.
class AppEntityOtherPlayer : public EntityOtherPlayer {
 public:
  AppEntityOtherPlayer() { SetCheckCollision(false); }

  bool IsShowHeadOnDisplay() const override { return false; }
  bool OnClick(gui::MouseButton button) override;
  void SetPlayerInfo(const Record& playerInfo) override { helper_.SetPlayerInfo(playerInfo); }
  void SetSuperPlayerInfo(const Record& playerInfo) {
    EntityOtherPlayer::SetPlayerInfo(playerInfo);
  }

 private:
  AppEntityPlayerHelper helper_{*this, false};
};

}  // namespace tovimar::ruz

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Client/EntityOtherPlayer.h"
#include "Mod/Lumiko/online/client/EntityPlayerHelper.h"

namespace tovimar::lumiko {
class LumikoPet;
}

namespace tovimar::lumiko::online {

/// Another player in the education client: it can be clicked, may be up to three times as large,
/// shows its pet and redraws its head display when what it shows changes. Its pet goes with it.
class EntityOtherPlayer : public ruz::EntityOtherPlayer {
 public:
  static constexpr double kSmallestScale = 1;
  static constexpr double kLargestScale = 3;

  EntityOtherPlayer();
  ~EntityOtherPlayer() override;

  void Init(ruz::GeneralGameWorld& world, std::string username,
            std::optional<std::int64_t> entityId) override;
  bool IsCanClick() const override { return true; }
  bool OnClick(gui::MouseButton button) override;
  void SetPlayerInfo(const Record& playerInfo) override;
  void SetSuperPlayerInfo(const Record& playerInfo);
  int GetMotionBufferTickCount() const override { return 0; }
  void UpdateEntityActionState() override;
  void UpdatePlayerEntityInfo(const ruz::PacketPlayerEntityInfo& frame) override;

  const std::shared_ptr<LumikoPet>& GetPet() const { return pet_; }

 private:
  EntityPlayerHelper helper_;
  std::weak_ptr<const void> worldToken_;
  Record lastShown_;
  bool shown_ = false;
  std::shared_ptr<LumikoPet> pet_;
  std::optional<int> lastAnimId_;
  std::optional<std::string> lastSkin_;
};

}  // namespace tovimar::lumiko::online

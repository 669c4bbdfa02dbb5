#pragma once

#include <cstdint>

#include "Mod/DivivurOravEroruvAra/Core/Client/EntityMainPlayer.h"
#include "Mod/Lumiko/online/client/EntityPlayerHelper.h"
#include "engine/core/Subscription.h"

namespace tovimar::lumiko::online {

/// The local player of the education client: its motion settings come from the service's basic
/// configuration, it takes the pages' user-info changes, and it keeps the followed pet.
class EntityMainPlayer : public ruz::EntityMainPlayer {
 public:
  EntityMainPlayer();

  int GetMotionSyncTickCount() const override;
  double GetMotionMinDistance() const override;
  void Init(ruz::GeneralGameWorld& world, ruz::NetClientHandler& netHandler,
            std::int64_t entityId) override;
  void SetPlayerInfo(const Record& playerInfo) override;
  /// The base's merge, and the information goes with the next motion frame.
  void SetSuperPlayerInfo(const Record& playerInfo);
  void SendMotionUpdates() override;

 private:
  Value OnMessage(const Value& message);
  void UpdatePet();

  EntityPlayerHelper helper_;
  /// -1 until the first comparison.
  std::int64_t petId_ = -1;
  std::weak_ptr<const void> worldToken_;
  Subscription messages_;
};

}  // namespace tovimar::lumiko::online

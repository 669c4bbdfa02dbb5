#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerInfo.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerEntityInfo.h"
#include "host/entities/EntityPlayer.h"

namespace tovimar::ruz {

class GeneralGameWorld;

/// The local copy of another player. It plays their frames back one at a time, at the pace at which
/// they were made. While they are offline it stands, falls and can be pushed.
class EntityOtherPlayer : public host::EntityPlayerMPOther, public PlayerInfoHolder {
 public:
  EntityOtherPlayer() : EntityPlayerMPOther("") {}

  virtual void Init(GeneralGameWorld& world, std::string username,
                    std::optional<std::int64_t> entityId);
  /// Null once the world is gone.
  std::shared_ptr<GeneralGameWorld> GetWorld() const { return world_.lock(); }

  /// Queues a frame.
  void AddPlayerEntityInfo(PacketPlayerEntityInfo frame);
  /// Applies one.
  virtual void UpdatePlayerEntityInfo(const PacketPlayerEntityInfo& frame);
  /// How many ticks the first frame of a motion waits.
  virtual int GetMotionBufferTickCount() const { return 0; }

  virtual bool IsCanClick() const { return true; }
  bool OnClick(gui::MouseButton) override { return true; }
  bool CanBePushedBy(const Entity&) const override { return !IsOnline(); }
  bool HasTarget() const override { return IsOnline() && EntityPlayerMPOther::HasTarget(); }
  void FrameMove(double deltaTime) override;
  void OnLivingUpdate() override;
  void UpdateEntityActionState() override;

 private:
  void MoveAsTold(const PacketPlayerEntityInfo& frame);
  void ApplyAnimation();
  void ApplyModel();

  std::weak_ptr<GeneralGameWorld> world_;
  std::deque<PacketPlayerEntityInfo> packetPlayerEntityInfoQueue_;
  int motionBufferTickCount_ = 0;
  std::optional<int> lastAnimId_;
};

}  // namespace tovimar::ruz

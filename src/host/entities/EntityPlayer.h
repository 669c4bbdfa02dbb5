#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/blocks/BlockPos.h"
#include "host/entities/DataWatcher.h"
#include "host/entities/Entity.h"

namespace tovimar::host {

struct ItemStack;

/// A person's figure. Each setter of its looks also writes the watched data, which peers are sent;
/// the other way round, received data shows only once a subclass applies it.
class EntityPlayer : public Entity {
 public:
  // The ids of the watched data.
  static constexpr int kDataAnimId = 1;
  static constexpr int kDataSkin = 2;
  static constexpr int kDataBlockInHand = 3;
  static constexpr int kDataMainAsset = 4;
  static constexpr int kDataFieldScale = 5;

  explicit EntityPlayer(std::string username, std::optional<std::int64_t> entityId = {});

  const std::string& GetUserName() const { return GetName(); }
  void SetUserName(std::string name) { SetName(std::move(name)); }

  DataWatcher& GetDataWatcher() { return dataWatcher_; }
  const DataWatcher& GetDataWatcher() const { return dataWatcher_; }
  /// As the watched data has them.
  std::optional<int> GetAnimId() const;
  void SetAnimId(int id) { dataWatcher_.SetField(kDataAnimId, id); }
  std::optional<std::string> GetSkinId() const { return dataWatcher_.GetField(kDataSkin).ToText(); }

  void SetMainAssetPath(std::string file) override;
  void SetSkin(std::string skin) override;
  /// Sends the skin that it has to the peers again, as after its main asset changed under it; its
  /// own picture is drawn from the skin each frame.
  void RefreshSkin() { dataWatcher_.MarkChanged(kDataSkin); }
  void SetScaling(double scaling) override;
  /// A block id, or 0. The local player's follows the Inventory.
  int GetBlockInRightHand() const { return blockInHand_; }
  void SetBlockInRightHand(int blockId);

  /// Whether this person may put the stack's block there, with that data: while the world is
  /// being edited, not played.
  virtual bool CanPlayerEdit(BlockPos pos, int data, const ItemStack& stack) const;

  /// MoveEntity, then OnUpdate.
  void FrameMove(double deltaTime) override;
  /// The part of a frame that is not free motion.
  virtual void OnUpdate() {}

 private:
  DataWatcher dataWatcher_;
  int blockInHand_ = 0;
};

/// The local player in a shared world.
class EntityPlayerMPClient : public EntityPlayer {
 public:
  using EntityPlayer::EntityPlayer;

  void OnUpdate() override { SendMotionUpdates(); }
  /// Once a frame, after it has moved.
  virtual void SendMotionUpdates() = 0;
};

/// The local copy of a player who is somewhere else, gliding to the places that it is told of.
class EntityPlayerMPOther : public EntityPlayer {
 public:
  using EntityPlayer::EntityPlayer;

  /// Ends a glide.
  void SetPositionAndRotation(const math::Vec3& position, double facing, double pitch) override;
  /// Glides there in `frames` frames.
  void SetPositionAndRotation2(const math::Vec3& position, double facing, double pitch, int frames);
  void SetTargetHeadRotation(double yaw, double pitch, int frames);
  /// The frames left of the glide.
  int GetSmoothFrames() const { return smoothFrames_; }
  double GetTargetFacing() const { return target_.facing; }
  double GetTargetPitch() const { return target_.rotationPitch; }
  /// When false, the frames of a glide pass without moving it.
  virtual bool HasTarget() const { return smoothFrames_ > 0; }
  /// Its peer moves it.
  bool IsControlledExternally() const override { return true; }

  /// CheckCollision, then OnUpdate.
  void FrameMove(double deltaTime) override;
  /// OnLivingUpdate, then UpdateEntityActionState.
  void OnUpdate() override;
  /// One frame of the glide.
  virtual void OnLivingUpdate();
  /// Where a subclass applies the watched data.
  virtual void UpdateEntityActionState() {}

 private:
  Pose target_;
  int smoothFrames_ = 0;
  int headFrames_ = 0;
};

}  // namespace tovimar::host

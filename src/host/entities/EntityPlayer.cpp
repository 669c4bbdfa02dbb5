/*
 * Keeps a player's looks in step with its watched data, and glides the copies of distant players.
 * The setters of EntityPlayer write both the figure and the data field. For EntityPlayerMPOther,
 * SetPositionAndRotation2 and SetTargetHeadRotation store a target and a count of frames;
 * OnLivingUpdate, which FrameMove reaches through OnUpdate, then uses up one frame of each count,
 * whatever time has passed.
 */
#include "host/entities/EntityPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/runtime/State.h"
#include "host/core/GameMode.h"

namespace tovimar::host {
namespace {

/// One of `frames` equal steps, the short way round.
double TurnTowards(double angle, double target, int frames) {
  // From 3 to -3 the difference of -6 becomes about 0.28, so the angle goes on past pi instead of
  // all the way back. The last step returns the target itself, free of rounding.
  return frames == 1 ? target : angle + std::remainder(target - angle, 2 * math::kPi) / frames;
}

}  // namespace

EntityPlayer::EntityPlayer(std::string username, std::optional<std::int64_t> entityId)
    : Entity(std::move(username), entityId) {
  dataWatcher_.SetField(kDataAnimId, anim_id::kStand);
  dataWatcher_.SetField(kDataBlockInHand, blockInHand_);
  dataWatcher_.SetField(kDataMainAsset, GetMainAssetPath());
  dataWatcher_.SetField(kDataFieldScale, GetScaling());
}

std::optional<int> EntityPlayer::GetAnimId() const {
  return FromValue<int>(dataWatcher_.GetField(kDataAnimId));
}

bool EntityPlayer::CanPlayerEdit(BlockPos /*pos*/, int /*data*/, const ItemStack& /*stack*/) const {
  return Use<GameMode>().IsEditor();
}

void EntityPlayer::SetMainAssetPath(std::string file) {
  dataWatcher_.SetField(kDataMainAsset, file);
  Entity::SetMainAssetPath(std::move(file));
}

void EntityPlayer::SetSkin(std::string skin) {
  dataWatcher_.SetField(kDataSkin, skin);
  Entity::SetSkin(std::move(skin));
}

void EntityPlayer::SetScaling(double scaling) {
  Entity::SetScaling(scaling);
  // Read back from the entity, so the data holds the scale that it really took.
  dataWatcher_.SetField(kDataFieldScale, GetScaling());
}

void EntityPlayer::SetBlockInRightHand(int blockId) {
  blockInHand_ = blockId;
  dataWatcher_.SetField(kDataBlockInHand, blockId);
}

void EntityPlayer::FrameMove(double deltaTime) {
  MoveEntity(deltaTime);
  OnUpdate();
}

void EntityPlayerMPOther::SetPositionAndRotation(const math::Vec3& position, double facing,
                                                 double pitch) {
  Entity::SetPositionAndRotation(position, facing, pitch);
  // Moves the target too, so that its getters agree with the new pose.
  SetPositionAndRotation2(GetPosition(), GetPose().facing, GetPose().rotationPitch, 1);
  smoothFrames_ = 0;
}

void EntityPlayerMPOther::SetPositionAndRotation2(const math::Vec3& position, double facing,
                                                  double pitch, int frames) {
  target_.position = position;
  target_.facing = facing;
  target_.rotationPitch = pitch;
  smoothFrames_ = std::max(frames, 1);
}

void EntityPlayerMPOther::SetTargetHeadRotation(double yaw, double pitch, int frames) {
  target_.rotationHeadYaw = yaw;
  target_.rotationHeadPitch = pitch;
  headFrames_ = std::max(frames, 1);
}

void EntityPlayerMPOther::FrameMove(double) {
  CheckCollision();
  OnUpdate();
}

void EntityPlayerMPOther::OnUpdate() {
  OnLivingUpdate();
  UpdateEntityActionState();
}

void EntityPlayerMPOther::OnLivingUpdate() {
  const Pose pose = GetPose();
  if (smoothFrames_ > 0) {
    if (HasTarget()) {
      // The share of the way still to go: with 4 frames left it is 3/4, then 2/3, 1/2 and 0, so a
      // distance of 8 shrinks to 6, 4, 2 and 0 in equal steps.
      const double remaining = 1 - 1.0 / smoothFrames_;
      // The base version, because the override in this class would reset the target and end the
      // glide.
      Entity::SetPositionAndRotation(
          math::Lerp(target_.position, pose.position, remaining),
          TurnTowards(pose.facing, target_.facing, smoothFrames_),
          TurnTowards(pose.rotationPitch, target_.rotationPitch, smoothFrames_));
    }
    --smoothFrames_;
  }
  if (headFrames_ > 0) {
    SetHeadRotation(TurnTowards(pose.rotationHeadYaw, target_.rotationHeadYaw, headFrames_),
                    TurnTowards(pose.rotationHeadPitch, target_.rotationHeadPitch, headFrames_));
    --headFrames_;
  }
}

}  // namespace tovimar::host

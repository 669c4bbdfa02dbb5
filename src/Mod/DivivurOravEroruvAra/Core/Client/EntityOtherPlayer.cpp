/*
 * Plays another player's frames back from a queue. AddPlayerEntityInfo appends to it,
 * OnLivingUpdate takes the next frame only when the smoothing of the one before has ended, and
 * UpdatePlayerEntityInfo applies just the parts that the frame carries. UpdateEntityActionState
 * brings the animation, skin, held block, model and scale in line with the watched fields, which
 * the frames' metadata updates.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/EntityOtherPlayer.h"

#include <algorithm>
#include <limits>

#include "Mod/DivivurOravEroruvAra/Core/Client/AssetsWhiteList.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"

namespace tovimar::ruz {
namespace {

constexpr int kDefaultSmoothFrames = 5;
constexpr int kHeadTurnFrames = 3;
constexpr double kSmallestScale = 1;
constexpr double kLargestScale = 1.2;

}  // namespace

void EntityOtherPlayer::Init(GeneralGameWorld& world, std::string username,
                             std::optional<std::int64_t> entityId) {
  world_ = world.weak_from_this();
  SetUserName(std::move(username));
  if (entityId) SetEntityId(*entityId);
  SetSkipPicking(!IsCanClick());
}

// The wait starts only when nothing is being smoothed, waited for or queued, so it delays the
// start of a motion and not the frames that follow within it.
void EntityOtherPlayer::AddPlayerEntityInfo(PacketPlayerEntityInfo frame) {
  if (GetSmoothFrames() == 0 && motionBufferTickCount_ == 0 &&
      packetPlayerEntityInfoQueue_.empty()) {
    motionBufferTickCount_ = GetMotionBufferTickCount();
  }
  packetPlayerEntityInfoQueue_.push_back(std::move(frame));
}

void EntityOtherPlayer::FrameMove(double deltaTime) {
  // Online, the frames say where it goes, so MoveEntity runs only while the player is offline.
  if (IsOnline()) {
    CheckCollision();
  } else {
    MoveEntity(deltaTime);
  }
  OnUpdate();
}

void EntityOtherPlayer::OnLivingUpdate() {
  EntityPlayerMPOther::OnLivingUpdate();
  if (GetSmoothFrames() > 0 || packetPlayerEntityInfoQueue_.empty()) return;
  // With a wait of 2, two ticks count down and the third plays the first frame.
  if (motionBufferTickCount_ > 0) {
    --motionBufferTickCount_;
    return;
  }
  const PacketPlayerEntityInfo frame = std::move(packetPlayerEntityInfoQueue_.front());
  packetPlayerEntityInfoQueue_.pop_front();
  UpdatePlayerEntityInfo(frame);
}

void EntityOtherPlayer::UpdatePlayerEntityInfo(const PacketPlayerEntityInfo& frame) {
  if (const auto& objects = frame.GetMetadata()) {
    GetDataWatcher().UpdateWatchedObjectsFromList(*objects);
  }
  if (frame.x || frame.y || frame.z || frame.facing || frame.pitch) MoveAsTold(frame);
  if (frame.headYaw && frame.headPitch) {
    SetTargetHeadRotation(*frame.headYaw, *frame.headPitch, kHeadTurnFrames);
  }
  if (frame.playerInfo) SetPlayerInfo(*frame.playerInfo);
}

void EntityOtherPlayer::MoveAsTold(const PacketPlayerEntityInfo& frame) {
  const math::Vec3 from = GetPosition();
  const math::Vec3 to{frame.x.value_or(from.x), frame.y.value_or(from.y), frame.z.value_or(from.z)};
  // An absent angle falls back on the target, not on the present angle, so a turn still under way
  // is not cut short.
  const double facing = frame.facing.value_or(GetTargetFacing());
  const double pitch = frame.pitch.value_or(GetTargetPitch());
  if (PositionText(from) == PositionText(to)) return SetPositionAndRotation(to, facing, pitch);
  // The frame's tick count becomes the length of the glide. None gives 5, and 0 or less gives 1;
  // the upper bound keeps the cast to int in range.
  const auto frames = std::clamp<std::int64_t>(frame.tick.value_or(kDefaultSmoothFrames), 1,
                                               std::numeric_limits<int>::max());
  SetPositionAndRotation2(to, facing, pitch, static_cast<int>(frames));
}

void EntityOtherPlayer::UpdateEntityActionState() {
  const host::DataWatcher& watched = GetDataWatcher();
  ApplyAnimation();
  if (auto skin = GetSkinId(); skin && *skin != GetSkin()) SetSkin(*std::move(skin));
  const int held = FromValue<int>(watched.GetField(kDataBlockInHand)).value_or(0);
  if (held != GetBlockInRightHand()) SetBlockInRightHand(held);
  ApplyModel();
  if (const auto scale = watched.GetField(kDataFieldScale).AsNumber();
      scale && *scale != GetScaling()) {
    // A watched scale of 2 is shown as 1.2, and one of 0.5 as 1.
    SetScaling(std::clamp(*scale, kSmallestScale, kLargestScale));
  }
}

void EntityOtherPlayer::ApplyAnimation() {
  std::optional<int> id = GetAnimId();
  const bool strides = id && (*id == host::anim_id::kWalk || *id == host::anim_id::kRun);
  // With no smoothing left the copy is not being moved, so it stands rather than walk on the spot.
  // lastAnimId_ keeps the replaced id, so the stride is played anew once a frame moves it again.
  if (strides && GetSmoothFrames() == 0) id = host::anim_id::kStand;
  if (id && id != std::exchange(lastAnimId_, id)) PlayAnimId(*id);
}

// The file name can arrive in another player's metadata, so it is held against the list here as
// well, and the default takes the place of one that is not on it.
void EntityOtherPlayer::ApplyModel() {
  const std::string* file = GetDataWatcher().GetField(kDataMainAsset).AsString();
  if (!file || *file == GetMainAssetPath()) return;
  SetMainAssetPath(
      Use<AssetsWhiteList>().IsInWhiteList(*file) ? *file : AssetsWhiteList::GetDefaultFilename());
}

}  // namespace tovimar::ruz

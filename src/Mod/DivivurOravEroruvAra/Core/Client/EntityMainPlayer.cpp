/*
 * Turns the local player's state into at most one motion frame a tick and gathers the frames until
 * a batch is due. SendMotionUpdates drives this: it compares the position with those of the last
 * frame and of the tick before, lets TrackStartAndStop adjust the counters, then calls BuildFrame
 * and SendBatch. Two tick counters give the time between frames and between batches, and sending a
 * batch sets both to zero. The interval grows with each batch sent while the player has not moved
 * since the last frame.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/EntityMainPlayer.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Client/AssetsWhiteList.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WrittenPacket.h"
#include "host/core/GameLogic.h"

namespace tovimar::ruz {
namespace {

/// The ticks between two batches. It outlives the entity, which each login replaces.
struct SyncInterval {
  /// Beyond this, about two minutes, it stops doubling.
  static constexpr int kLongest = 30 * 120;

  int ticks = 33;
};

// Takes the largest axis, not the length: a step of (0.008, 0, 0.008) counts as 0.008 and so stays
// below the 0.01 of GetMotionMinDistance.
double LongestSide(const math::Vec3& step) {
  return std::max({std::abs(step.x), std::abs(step.y), std::abs(step.z)});
}

}  // namespace

void EntityMainPlayer::Init(GeneralGameWorld& world, NetClientHandler& netHandler,
                            std::int64_t entityId) {
  world_ = world.weak_from_this();
  netHandler_ = netHandler.weak_from_this();
  SetEntityId(entityId);
  SetUserName(netHandler.GetUserName().value_or(""));
  SetSkipPicking(!IsCanClick());
}

void EntityMainPlayer::AddToSendQueue(const WrittenPacket& packet) const {
  if (const auto handler = netHandler_.lock()) handler->AddToSendQueue(packet);
}

void EntityMainPlayer::SetPlayerInfo(const Record& playerInfo) {
  PlayerInfoHolder::SetPlayerInfo(playerInfo);
  updatePlayerInfo_ = true;
}

int EntityMainPlayer::GetMotionSyncTickCount() const {
  return Use<RUZ>().GetGlobals().IsDevEnv ? 1 : 30;
}

void EntityMainPlayer::SendMotionUpdates() {
  if (!IsAttached()) return;
  SetAnimId(GetPlayedAnimId());
  ++motionUpdateTickCount_;
  EnforceWhiteList();

  const std::string xyz = PositionText(GetPosition());
  const bool moved = xyz != oldXYZ_;
  const bool moving = xyz != std::exchange(lastXYZ_, xyz);
  // Read before TrackStartAndStop overwrites lastMoved_. The first tick at rest is a sync point,
  // so the others learn of the stop without waiting for the interval.
  const bool stopped = lastMoved_ && !moving;
  const double step = LongestSide(GetPosition() - std::exchange(lastPosition_, GetPosition()));
  TrackStartAndStop(moving);

  const bool hasNews =
      moved || updatePlayerInfo_ || GetDataWatcher().HasChanges() || !motionPacketList_.Empty();
  const bool isSyncPoint =
      stopped || (hasNews && motionUpdateTickCount_ > Use<SyncInterval>().ticks);
  // A slow drift of 0.004 a tick makes no frame of its own, but oldXYZ_ stays where the last frame
  // was made, so the drift adds up to a move that goes out at the next sync point.
  if (isSyncPoint || step > GetMotionMinDistance()) {
    motionPacketList_.AddPacket(BuildFrame(moved));
    oldXYZ_ = xyz;
  }
  if (isSyncPoint) SendBatch(moved);
}

void EntityMainPlayer::EnforceWhiteList() {
  const std::string file = GetDataWatcher().GetField(kDataMainAsset).TextOr();
  if (Use<AssetsWhiteList>().IsInWhiteList(file)) return;
  const std::string fallback = AssetsWhiteList::GetDefaultFilename();
  // Without this, a default that is itself off the list would be logged and set again every tick.
  if (file == fallback) return;
  Use<RUZ>().INFO.Format("无效模型: {}", file);
  GetDataWatcher().SetField(kDataMainAsset, fallback);
  host::GameLogic::RunCommand("/avatar " + fallback);
}

// Returns early if it was already moving, so the frame of a stop still spans its real ticks. From
// rest, the last count is put one behind, and the next frame says tick 1 however long the player
// stood.
void EntityMainPlayer::TrackStartAndStop(bool moving) {
  if (std::exchange(lastMoved_, moving)) return;
  if (moving) {
    motionUpdateTickCount_ = 1;
    Use<SyncInterval>().ticks = GetMotionSyncTickCount();
  }
  // The time that it stood is not played back.
  lastMotionUpdateTickCount_ = motionUpdateTickCount_ - 1;
}

// Clears the player information flag, so a frame once built has to reach the batch. With the count
// at 7 and the last frame at 4, it says tick 3.
PacketPlayerEntityInfo EntityMainPlayer::BuildFrame(bool withPose) {
  PacketPlayerEntityInfo frame({.entityId = GetEntityId(),
                                .username = GetUserName(),
                                .tick = motionUpdateTickCount_ - lastMotionUpdateTickCount_});
  lastMotionUpdateTickCount_ = motionUpdateTickCount_;
  if (GetDataWatcher().HasChanges()) frame.metadata = GetDataWatcher().UnwatchAndReturnAllWatched();
  if (std::exchange(updatePlayerInfo_, false))
    frame.playerInfo = SnapshotPlayerInfo(GetPlayerInfo());
  if (withPose) WritePose(frame);
  return frame;
}

void EntityMainPlayer::WritePose(PacketPlayerEntityInfo& packet) const {
  const host::Pose& pose = GetPose();
  const host::BlockPos block = GetBlockPos();
  packet.x = pose.position.x;
  packet.y = pose.position.y;
  packet.z = pose.position.z;
  packet.bx = block.x;
  packet.by = block.y;
  packet.bz = block.z;
  packet.facing = pose.facing;
  packet.pitch = pose.rotationPitch;
  packet.headYaw = pose.rotationHeadYaw;
  packet.headPitch = pose.rotationHeadPitch;
}

void EntityMainPlayer::SendBatch(bool moved) {
  int& interval = Use<SyncInterval>().ticks;
  if (moved) {
    interval = GetMotionSyncTickCount();
  } else if (interval <= SyncInterval::kLongest) {
    // From 30 this runs 60, 120 and so on up to 3840, the first value above kLongest (3600).
    interval *= 2;
  }
  AddToSendQueue(motionPacketList_);
  motionPacketList_.CleanPacket();
  motionUpdateTickCount_ = lastMotionUpdateTickCount_ = 0;
}

// Sets no tick and leaves updatePlayerInfo_ as it is, so a pending change still goes out with the
// next frame.
PacketPlayerEntityInfo EntityMainPlayer::GetPacketPlayerEntityInfo() {
  PacketPlayerEntityInfo packet({.entityId = GetEntityId(),
                                 .playerInfo = SnapshotPlayerInfo(GetPlayerInfo()),
                                 .metadata = GetDataWatcher().GetAllObjectList()});
  WritePose(packet);
  return packet;
}

}  // namespace tovimar::ruz

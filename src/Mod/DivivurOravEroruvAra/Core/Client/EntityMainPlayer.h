#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/Core/Client/PlayerInfo.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerEntityInfoList.h"
#include "host/entities/EntityPlayer.h"

namespace tovimar::ruz {

class GeneralGameWorld;
class NetClientHandler;
class WrittenPacket;

/// The local player in a shared world. It reports its motion as frames, sent in a batch about once
/// a second while it moves and ever more rarely while it stands. It stays the host's player after a
/// disconnection, and then sends nothing.
class EntityMainPlayer : public host::EntityPlayerMPClient, public PlayerInfoHolder {
 public:
  EntityMainPlayer() : EntityPlayerMPClient("") {}

  virtual void Init(GeneralGameWorld& world, NetClientHandler& netHandler, std::int64_t entityId);
  /// Null once the world is gone.
  std::shared_ptr<GeneralGameWorld> GetWorld() const { return world_.lock(); }
  /// Null once the connection's handler is gone.
  std::shared_ptr<NetClientHandler> GetNetHandler() const { return netHandler_.lock(); }
  void AddToSendQueue(const WrittenPacket& packet) const;

  virtual bool IsCanClick() const { return false; }
  void SetPlayerInfo(const Record& playerInfo) override;
  /// Whether the next frame is to carry the player information.
  bool IsUpdatePlayerInfo() const { return updatePlayerInfo_; }
  void SetUpdatePlayerInfo(bool update) { updatePlayerInfo_ = update; }

  /// The ticks between two batches while it moves.
  virtual int GetMotionSyncTickCount() const;
  /// A step that is no longer than this makes no frame of its own.
  virtual double GetMotionMinDistance() const { return 0.01; }
  /// One tick.
  void SendMotionUpdates() override;
  /// Its whole state.
  PacketPlayerEntityInfo GetPacketPlayerEntityInfo();

 private:
  void EnforceWhiteList();
  void TrackStartAndStop(bool moving);
  PacketPlayerEntityInfo BuildFrame(bool withPose);
  void WritePose(PacketPlayerEntityInfo& packet) const;
  void SendBatch(bool moved);

  std::weak_ptr<GeneralGameWorld> world_;
  std::weak_ptr<NetClientHandler> netHandler_;
  bool updatePlayerInfo_ = false;

  /// Where the last frame was made.
  std::string oldXYZ_;
  // As of the tick before.
  std::string lastXYZ_;
  math::Vec3 lastPosition_{};
  bool lastMoved_ = false;

  /// Since the last batch, or since it began to move.
  std::int64_t motionUpdateTickCount_ = 0;
  /// That count when the last frame was made.
  std::int64_t lastMotionUpdateTickCount_ = 1;
  PacketPlayerEntityInfoList motionPacketList_;
};

}  // namespace tovimar::ruz

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerEntityInfo.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Sender.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/BoundedRecord.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Config.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Track.h"
#include "engine/data/PlayToken.h"
#include "engine/runtime/Time.h"

namespace tovimar::ruz {

namespace server {
class PlayerManager;
}
class World;

enum class PlayType { Normal, Ganker };

/// What the server knows of one client in one world. Its connection's handler owns it, and so does
/// the player manager from its first entity info until it is logged out, which for an offline
/// avatar is after the connection has gone. Whoever owns it also keeps its world alive.
/// Times are in seconds since 1970.
class Player : public std::enable_shared_from_this<Player> {
 public:
  /// Without a name it goes by its entity id.
  Player(std::int64_t entityId, std::string_view username, World& world,
         std::weak_ptr<Connection> netHandler);

  std::int64_t GetEntityId() const { return entityId_; }
  const std::string& GetUserName() const { return username_; }
  World& GetWorld() const { return world_; }
  server::PlayerManager& GetPlayerManager() const;

  /// 0 is no group.
  int GetGroupId() const { return groupId_; }
  void SetGroupId(int id) { groupId_ = id; }
  std::optional<PlayType> GetPlayType() const { return playType_; }
  void SetPlayType(PlayType type) { playType_ = type; }

  // What it asked for.

  /// Merges.
  void SetOptions(const Record& options) { options_.Merge(options); }
  const Record& GetOptions() const { return options_.Fields(); }
  bool IsSyncBlock() const { return options_["isSyncBlock"].IsTruthy(); }
  bool IsSyncCmd() const { return options_["isSyncCmd"].IsTruthy(); }
  bool IsSyncGroup() const { return options_["isSyncGroup"].IsTruthy(); }
  bool IsEnableArea() const;
  /// 0 when it sees the whole world.
  std::int64_t GetAreaSize() const;

  void SetSyncBlockFinish() { syncBlockTime_ = UnixTime(); }
  bool IsSyncBlockFinish() const { return syncBlockTime_.has_value(); }
  std::optional<std::int64_t> GetSyncBlockTime() const { return syncBlockTime_; }
  /// Whom the server has asked to supply it: only their answers reach it, late ones too.
  void AddSyncBlockSource(std::int64_t entityId);
  bool IsSyncBlockSource(std::int64_t entityId) const;

  // Who it is.

  /// From the play token that its login carried; none on a server without keys. The ids, name
  /// and role that the server and the clients act on come from here, not from the player info.
  const std::optional<play_token::Identity>& GetIdentity() const { return identity_; }
  void SetIdentity(std::optional<play_token::Identity> identity);
  /// Whether its token is that user's: never without a token.
  bool IsUser(const play_token::Identity& identity) const;
  /// Who the server says each packet that it relays from this player is from.
  Sender GetSender() const;
  /// That as it is written on each relay, made once.
  const Value& GetStamp() const { return stamp_; }
  /// Writes the token's user id, name and role into a player info's `userinfo`, over what the
  /// client declared; does nothing without a token.
  void StampIdentity(Record& playerInfo) const;
  /// The token's user id, else the declared one.
  Value GetUserId() const;
  /// With the server's word on `entityId`, `state` and `username`.
  Record GetPlayerInfo() const;
  /// Merges, after taking `state` and `username` out of `info`.
  void SetPlayerInfo(Record& info);
  const Value& GetUserInfo() const { return playerInfo_["userinfo"]; }
  bool IsAnonymousUser() const { return playerInfo_["isAnonymousUser"].IsTruthy(); }
  bool GetIsEmployee() const;
  /// A member of a group-synchronised class who is not its teacher.
  bool IsStudent() const { return IsSyncGroup() && !GetIsEmployee(); }

  // Its entity.

  /// Applies frames in order, and makes them fit to be relayed: they name this player, whatever
  /// the client wrote. True when they are its first.
  bool SetPlayerEntityInfo(std::span<PacketPlayerEntityInfo> frames);
  /// Everything that its frames have said so far.
  PacketPlayerEntityInfo GetPlayerEntityInfo();
  /// The message of GetPlayerEntityInfo, written straight from the record.
  Value WritePlayerEntityInfo() const;
  const Record& GetEntityInfo() const { return entityInfo_.Fields(); }
  GridPos GetBlockPos() const;
  void SetBlockPos(const GridPos& block);
  RealPos GetPos() const;
  void SetPos(const RealPos& real);

  // Its life.

  void Login();
  void Logout();
  /// The client has been heard from.
  void UpdateTick();
  bool Islogout() const { return isLogout_; }
  std::string_view GetState() const { return isLogout_ ? "offline" : "online"; }
  std::int64_t GetLastTick() const { return lastTick_; }
  std::int64_t GetLogoutTick() const { return logoutTick_; }
  /// Registered as online in a world that is still running.
  bool IsValid() const;
  /// Not logged out, and heard from lately; `now` in seconds since 1970, for a count of many.
  bool IsAlive(std::int64_t now) const;
  bool IsAlive() const { return IsAlive(UnixTime()); }
  /// Logged in lately and still connected, but yet to send its first entity info.
  bool IsPending() const;
  bool HasAppeared() const { return hasEntityInfo_; }
  /// Whether it may stay as an avatar when its connection is lost.
  bool IsWevoraOffline() const;
  /// True the first time only.
  bool BeginOffline() { return !std::exchange(wentOffline_, true); }

  // Its connection. What is sent after that has closed is dropped.

  /// The queue leaves as one batch, unless the last one left within `sendPacketFrequency`.
  void AddPacketToSendQueue(const WrittenPacket& packet);
  void FlushSendQueue();
  /// At once, after what is queued.
  void SendPacketToPlayer(const WrittenPacket& packet);
  void CloseConnection(std::string_view reason);

 private:
  std::int64_t GetOwnAreaSize() const;
  bool IsWithinAliveDuration(std::int64_t since, std::int64_t now) const;
  void Apply(PacketPlayerEntityInfo& frame);
  void SampleTrack();
  void UpdatePosInfo();
  void Send(const WrittenPacket& packet) const;

  const PlayerSection& config_ = Use<Config>().Player();
  const std::int64_t entityId_;
  const std::string username_;
  World& world_;
  const std::weak_ptr<Connection> playerNetHandler_;

  std::optional<play_token::Identity> identity_;
  Value stamp_;
  BoundedRecord options_, playerInfo_, entityInfo_;
  host::DataWatcher dataWatcher_;
  int groupId_ = 0;
  std::optional<PlayType> playType_;
  std::optional<std::int64_t> syncBlockTime_;
  std::vector<std::int64_t> syncBlockSources_;

  bool hasEntityInfo_ = false;
  bool isLogout_ = false;
  bool wentOffline_ = false;
  std::int64_t loginTick_ = UnixTime();
  std::int64_t lastTick_ = loginTick_;
  std::int64_t logoutTick_ = 0;
  std::chrono::seconds aliveTime_{};

  /// Its height is that of the first sample.
  std::optional<GridPos> lastSample_;
  /// Where the area logic saw it last.
  std::optional<GridPos> oldBlock_;
  /// The cell in which it last got the player list.
  std::int64_t areaX_ = 0, areaZ_ = 0;

  std::vector<WrittenPacket> packets_;
  Instant lastSendPacketTime_ = Now();
};

}  // namespace tovimar::ruz

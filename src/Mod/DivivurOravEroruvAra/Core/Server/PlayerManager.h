#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Server/Player.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayerGroups.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/QuadTree.h"

namespace tovimar::ruz {

namespace reasons {
inline constexpr std::string_view kLoggedOut = "玩家主动下线";
inline constexpr std::string_view kReplaced = "离线玩家重新上线, 踢出旧同名离线玩家";
inline constexpr std::string_view kDisconnected = "连接断开, 玩家离线";
}  // namespace reasons

namespace server {

/// The players of one world: who is online, who stays behind as an offline avatar
/// (PlayerManager.cpp), and who gets to see what (PlayerBroadcast.cpp).
///
/// Sending never changes the players. A send that fails closes its connection, but the handler acts
/// on that only after the present event, so the lists here can be walked as they are.
class PlayerManager {
 public:
  using Players = std::vector<Player*>;
  using Filter = std::function<bool(const Player&)>;
  enum class Delivery { Queued, AtOnce };

  /// How far beyond its area a client still sees, so that it can tell when a player leaves it.
  static constexpr std::int64_t kWorldMarginSize = 20;

  explicit PlayerManager(World& world);

  std::int64_t GetAreaSize() const { return areaSize_; }
  bool IsEnableArea() const;
  PlayerGroups& GetGroups() { return groups_; }

  // Coming and going.

  /// Logs out whoever has the name. The new player is not registered until AddPlayer.
  std::shared_ptr<Player> CreatePlayer(std::string_view username,
                                       std::weak_ptr<Connection> netHandler);
  /// The name that a newcomer with a play token goes by here: the token's, unless another user
  /// goes by it (nicknames are not unique, and a login replaces the player of its name); then it
  /// takes "#" and his user id, as often as that is taken too.
  std::string FreeName(std::string name, const play_token::Identity& identity) const;
  /// Whether another user has taken the name since the player logged in under it, before he
  /// appeared: he must log in again rather than replace that user.
  bool IsNameTaken(const Player& player) const;
  void AddPlayer(Player& player);
  /// Its connection is gone: it leaves, or stays as an avatar. A second call does nothing.
  void Offline(Player& player, std::string_view reason);
  /// It leaves, and everybody is told, itself too unless `toThePlayer` is false: one who logs in
  /// again on his link as the same user stays connected.
  void Logout(Player& player, std::optional<std::string_view> reason, bool toThePlayer = true);
  /// Takes silent players offline and drops the avatars whose time is up.
  void Tick();

  // Who is here. These know online players and avatars.

  const StringMap<std::shared_ptr<Player>>& GetPlayers() const { return players_; }
  Player* GetPlayer(std::string_view username) const;
  Player* GetPlayer(std::int64_t entityId) const;
  bool IsOnlinePlayer(const Player& player) const;
  bool IsExistOfflinePlayerList(std::string_view username) const;
  /// The online players and the queued avatars.
  int GetPlayerCount() const;
  /// The online players that are alive.
  int GetOnlinePlayerCount() const;
  /// Whether somebody has logged in who is yet to be added.
  bool HasPendingLogin() const;

  // Selections. Without areas in the world they give everybody.

  Players GetOnlinePlayerList(const Player& player, bool isUsePlayerAreaSize,
                              std::int64_t marginSize = kWorldMarginSize) const;
  Players GetOfflinePlayerList(const Player& player, bool isUsePlayerAreaSize,
                               std::int64_t marginSize = kWorldMarginSize) const;
  Players GetOnlinePlayerListByGroup(int groupId) const;
  Players GetOfflinePlayerListByGroup(int groupId) const;
  /// Passes the others that have `curPlayer` in their area, or else those in its own.
  static Filter GetPlayerAreaFilter(const Player& curPlayer, bool isCurPlayerCenter = false);
  /// Who supplies a newcomer with the changed blocks; null when nobody can.
  Player* GetSyncBlockOldestPlayer() const;
  void UpdatePlayerPosInfo(const Player& player);

  // Sending. `curPlayer` is the sender, and gets nothing.

  void SendPacketToAllPlayers(const WrittenPacket& packet, const Player* curPlayer = nullptr,
                              const Filter& filter = {},
                              Delivery delivery = Delivery::Queued) const;
  /// To those who see the sender: its group, its area or everybody.
  void SendPacketToAreaPlayers(const WrittenPacket& packet, const Player& curPlayer,
                               bool isCurPlayerCenter = false, const Filter& filter = {}) const;
  void SendPacketToSyncBlockPlayers(const WrittenPacket& packet, const Player& curPlayer) const;
  void SendPacketToSyncCmdPlayers(const WrittenPacket& packet, const Player& curPlayer) const;
  /// All whom it is to see; its client forgets the rest.
  void SendPlayerListToPlayer(Player& player) const;

 private:
  void RemovePlayer(Player& player);
  void Unlist(const Player& player);
  Player* FindSurplusAvatar(const Player& player) const;
  void DropEarliestAvatar(std::string_view reason);
  void RemoveInvalidPlayer();
  void CleanOfflinePlayer();
  void SendPacketPlayerLogout(Player& player, std::optional<std::string_view> reason,
                              bool toThePlayer = true) const;
  void SendPacketPlayerInfo(const Player& player) const;

  static Area PointOf(const Player& player);
  Players Query(const QuadTree& tree, const Area& area) const;
  Players GetPlayerEntityInfoList(const Player& player) const;
  Players GetPlayerEntityInfoListByGroup(const Player& player) const;

  World& world_;
  const std::int64_t minClientCount_, areaSize_, areaMinClientCount_;

  StringMap<std::shared_ptr<Player>> players_;
  // Everybody in these four is in `players_`.
  Players onlinePlayerList_;
  /// The earliest first.
  Players offlinePlayerQueue_;
  QuadTree onlineQuadtree_;
  /// Only in Tamberlyn worlds, where an avatar may be here and not in the queue.
  QuadTree offlineQuadtree_;

  std::vector<std::weak_ptr<Player>> logins_;
  PlayerGroups groups_;
};

}  // namespace server
}  // namespace tovimar::ruz

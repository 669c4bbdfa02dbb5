/*
 * Carries the players of one world from login, through a possible stay as an offline avatar, to
 * logout, and tells the other clients. CreatePlayer keeps only a weak reference; AddPlayer makes
 * players_ an owner, while the lists hold bare pointers and the quadtrees names. Offline handles a
 * lost connection and ends in an avatar or in Logout, which takes the player out of every
 * container. Tick does the same for players that have gone silent and for avatars that have stayed
 * too long.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayerManager.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerInfo.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerLogout.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/World.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/WorldManager.h"

namespace tovimar::ruz::server {
namespace {

constexpr std::int64_t kDefaultAreaSize = 128;
constexpr std::chrono::seconds kOfflineTimeout = 7min;
constexpr std::string_view kInactive = "定时移除不活跃用户";

QuadTree::Options TreeOptions(std::int64_t areaSize) {
  return {
      .bounds = {0, 0, kWorldMaxSize, kWorldMaxSize}, .minWidth = areaSize, .minHeight = areaSize};
}

bool IsPending(const std::weak_ptr<Player>& login) {
  // A login whose player no longer exists counts as not pending.
  const auto player = login.lock();
  return player && player->IsPending();
}

/// Without a token on either side, a name is all that tells two players apart.
bool IsAnotherUser(const Player& player, const play_token::Identity& identity) {
  return player.GetIdentity() && !player.IsUser(identity);
}

}  // namespace

// The order matters: IsEnableArea reads world_, and the trees take areaSize_. A world without
// areas still gets 128, because the trees and FindSurplusAvatar need a cell size.
PlayerManager::PlayerManager(World& world)
    : world_(world),
      minClientCount_(world.GetMinClientCount()),
      areaSize_(IsEnableArea() ? world.GetConfig().areaSize : kDefaultAreaSize),
      areaMinClientCount_(world.GetConfig().areaMinClientCount.value_or(0)),
      onlineQuadtree_(TreeOptions(areaSize_)),
      offlineQuadtree_(TreeOptions(areaSize_)) {}

bool PlayerManager::IsEnableArea() const { return world_.GetConfig().areaSize > 0; }

std::shared_ptr<Player> PlayerManager::CreatePlayer(std::string_view username,
                                                    std::weak_ptr<Connection> netHandler) {
  if (Player* namesake = GetPlayer(username)) Logout(*namesake, reasons::kReplaced);
  auto player =
      std::make_shared<Player>(world_.GetNextEntityId(), username, world_, std::move(netHandler));
  // Logins that have appeared, timed out or lost their connection are cleared out here, or the
  // list would grow with every login.
  std::erase_if(logins_, std::not_fn(IsPending));
  logins_.push_back(player);
  return player;
}

std::string PlayerManager::FreeName(std::string name, const play_token::Identity& identity) const {
  for (const Player* holder = GetPlayer(name); holder && IsAnotherUser(*holder, identity);
       holder = GetPlayer(name)) {
    // If another user holds "abc", user 7 gets "abc#7", and "abc#7#7" should that be taken too. A
    // holder without a token, or with the same user's, ends the loop, and the name is kept.
    name += "#" + identity.userId;
  }
  return name;
}

bool PlayerManager::IsNameTaken(const Player& player) const {
  if (!player.GetIdentity()) return false;
  const Player* holder = GetPlayer(player.GetUserName());
  return holder && holder != &player && IsAnotherUser(*holder, *player.GetIdentity());
}

void PlayerManager::AddPlayer(Player& player) {
  // The namesake must go before its entry in players_ is overwritten: that could destroy it while
  // the lists still point to it.
  if (Player* namesake = GetPlayer(player.GetUserName())) Logout(*namesake, reasons::kReplaced);
  players_[player.GetUserName()] = player.shared_from_this();
  onlinePlayerList_.push_back(&player);
  Use<WorldManager>().CountOnline(1);
  onlineQuadtree_.AddObject(player.GetUserName(), PointOf(player));

  // The new player is already in the online tree, so it counts towards its cell's population. This
  // step and the next may each remove an avatar.
  if (Player* avatar = FindSurplusAvatar(player)) Logout(*avatar, "新玩家上线, 移除随机离线玩家");
  DropEarliestAvatar("新玩家上线, 移除最早离线玩家");
}

void PlayerManager::Offline(Player& player, std::string_view reason) {
  // True once per player, so a repeated call does nothing.
  if (!player.BeginOffline()) return;
  // RemovePlayer may end in a Logout that drops the manager's ownership, yet the player is still
  // needed for the notice after it.
  const auto held = player.shared_from_this();
  world_.GetTrack().AddOfflinePlayer(player);
  player.Logout();
  // The online list still includes this player: with a minClientCount_ of 20 it may stay as an
  // avatar when 20 are listed, but not when 21 are. The last test catches a player that was never
  // added or whose name now belongs to another.
  if (player.IsSyncGroup() || std::ssize(onlinePlayerList_) > minClientCount_ ||
      GetPlayer(player.GetUserName()) != &player) {
    return Logout(player, reason);
  }
  RemovePlayer(player);
  // player.Logout has run by now, so the info that goes out gives the state as offline.
  SendPacketPlayerInfo(player);
}

void PlayerManager::RemovePlayer(Player& player) {
  if (!player.IsWevoraOffline()) return Logout(player, "链接断开, 用户下线");
  Unlist(player);
  if (world_.IsTamberlyn()) {
    // Looked for first, so that it is never the player itself.
    Player* avatar = FindSurplusAvatar(player);
    offlineQuadtree_.AddObject(player.GetUserName(), PointOf(player));
    if (avatar) return Logout(*avatar, "玩家下线, 随机踢出旧离线玩家");
  }
  offlinePlayerQueue_.push_back(&player);
  // The player has just joined the back of the queue, so if no other avatar is waiting, it can be
  // the one that is dropped.
  DropEarliestAvatar("玩家下线, 踢出最早下线玩家");
}

void PlayerManager::Logout(Player& player, std::optional<std::string_view> reason,
                           bool toThePlayer) {
  // Erasing from players_ may release the last owner, and the notice at the end still reads the
  // player.
  const auto held = player.shared_from_this();
  world_.GetTrack().RemoveOfflinePlayer(player);
  player.Logout();
  // The lists and trees are touched only if the name is still this player's. The trees go by name,
  // so Unlist would otherwise remove a newer namesake from them.
  if (const Player* registered = GetPlayer(player.GetUserName()); registered == &player) {
    Unlist(player);
    players_.erase(player.GetUserName());
  } else if (registered) {
    Use<RUZ>().PlayerLoginLogoutDebug.Format(
        "存在同名在线玩家, 保留在线玩家信息: username = {}, entityId = {}", player.GetUserName(),
        registered->GetEntityId());
  }
  SendPacketPlayerLogout(player, reason, toThePlayer);
}

void PlayerManager::Unlist(const Player& player) {
  // The last entry fills the gap, so the online list keeps no order, and a loop over it must not
  // lead here.
  if (const auto slot = std::ranges::find(onlinePlayerList_, &player);
      slot != onlinePlayerList_.end()) {
    *slot = onlinePlayerList_.back();
    onlinePlayerList_.pop_back();
    // Counted down only when the player was listed as online, to match the count in AddPlayer; an
    // avatar's logout leaves the total alone.
    Use<WorldManager>().CountOnline(-1);
  }
  // This keeps the order of the rest, which DropEarliestAvatar needs to find the earliest at the
  // front.
  std::erase(offlinePlayerQueue_, &player);
  onlineQuadtree_.RemoveObject(player.GetUserName());
  offlineQuadtree_.RemoveObject(player.GetUserName());
}

/// Any avatar of the player's cell, if that holds more than avatars are meant to fill it up to.
Player* PlayerManager::FindSurplusAvatar(const Player& player) const {
  const GridPos cube = player.GetBlockPos().Cube(areaSize_);
  // With areaSize_ at 128, a player at x 300 is in cube 2, and its cell runs from 256 to 384.
  const Area cell{cube.x * areaSize_, cube.z * areaSize_, (cube.x + 1) * areaSize_,
                  (cube.z + 1) * areaSize_};
  const Players avatars = Query(offlineQuadtree_, cell);
  if (avatars.empty()) return nullptr;
  const auto population = std::ssize(avatars) + std::ssize(onlineQuadtree_.GetObjects(cell));
  // The limit is 0 when it is not configured, and then any avatar in the cell is surplus.
  return population > areaMinClientCount_ ? avatars.front() : nullptr;
}

void PlayerManager::DropEarliestAvatar(std::string_view reason) {
  // Online players and avatars count together: with a minClientCount_ of 20, the twentieth already
  // costs the earliest avatar its place. One call drops one at most.
  if (GetPlayerCount() < minClientCount_ || offlinePlayerQueue_.empty()) return;
  Logout(*offlinePlayerQueue_.front(), reason);
}

void PlayerManager::Tick() {
  RemoveInvalidPlayer();
  CleanOfflinePlayer();
}

void PlayerManager::RemoveInvalidPlayer() {
  // Offline changes onlinePlayerList_, so the silent players are gathered first, and owned here
  // until each has been dealt with.
  std::vector<std::shared_ptr<Player>> silent;
  for (Player* player : onlinePlayerList_) {
    if (!player->IsAlive()) silent.push_back(player->shared_from_this());
  }
  for (const auto& player : silent) {
    player->CloseConnection(kInactive);
    Offline(*player, kInactive);
  }
}

void PlayerManager::CleanOfflinePlayer() {
  // Logout takes the avatar out of offlinePlayerQueue_, hence the loop over a copy.
  for (Player* avatar : Players(offlinePlayerQueue_)) {
    // The limit is 420 seconds, and an avatar goes once it has been exceeded. The empty braces
    // mean no reason, which the log shows as "nil".
    if (UnixTime() - avatar->GetLogoutTick() > kOfflineTimeout.count()) Logout(*avatar, {});
  }
}

void PlayerManager::SendPacketPlayerLogout(Player& player, std::optional<std::string_view> reason,
                                           bool toThePlayer) const {
  const WrittenPacket notice = PacketPlayerLogout({.entityId = player.GetEntityId(),
                                                   .username = player.GetUserName(),
                                                   .reason = std::optional<std::string>(reason)});
  SendPacketToAllPlayers(notice, &player);
  // The broadcast leaves the player out, so it hears of its own logout only if the caller asks for
  // that.
  if (toThePlayer) player.SendPacketToPlayer(notice);
  Use<RUZ>().INFO.Format("发送玩家退出数据包, reason: {} username : {}, worldkey: {}, entityId: {}",
                         reason.value_or("nil"), player.GetUserName(), world_.GetWorldKey(),
                         player.GetEntityId());
}

void PlayerManager::SendPacketPlayerInfo(const Player& player) const {
  PacketPlayerInfo notice;
  notice.ReadPacket(player.GetPlayerInfo());
  notice.unknown = {};
  SendPacketToAllPlayers(notice, &player);
  Use<RUZ>().INFO.Format("发送玩家离线数据包, username : {}, worldkey: {}, entityId: {}",
                         player.GetUserName(), world_.GetWorldKey(), player.GetEntityId());
}

Player* PlayerManager::GetPlayer(std::string_view username) const {
  const auto found = players_.find(username);
  return found == players_.end() ? nullptr : found->second.get();
}

Player* PlayerManager::GetPlayer(std::int64_t entityId) const {
  // players_ is keyed by name, so finding an id means walking through all of them, avatars
  // included.
  for (const auto& [name, player] : players_) {
    if (player->GetEntityId() == entityId) return player.get();
  }
  return nullptr;
}

bool PlayerManager::IsOnlinePlayer(const Player& player) const {
  return std::ranges::find(onlinePlayerList_, &player) != onlinePlayerList_.end();
}

bool PlayerManager::IsExistOfflinePlayerList(std::string_view username) const {
  // An unknown name gives null, which is not in the queue, so the answer is false.
  return std::ranges::count(offlinePlayerQueue_, GetPlayer(username)) > 0;
}

int PlayerManager::GetPlayerCount() const {
  return static_cast<int>(onlinePlayerList_.size() + offlinePlayerQueue_.size());
}

int PlayerManager::GetOnlinePlayerCount() const {
  // Read once for the whole count. Players that have gone silent but have not yet been removed by
  // Tick are left out, so this can be less than the length of the list.
  const std::int64_t now = UnixTime();
  return static_cast<int>(std::ranges::count_if(
      onlinePlayerList_, [now](const Player* player) { return player->IsAlive(now); }));
}

// Entries are cleared only at the next CreatePlayer, so each is tested afresh here.
bool PlayerManager::HasPendingLogin() const { return std::ranges::any_of(logins_, IsPending); }

}  // namespace tovimar::ruz::server

/*
 * Works out which players receive a packet or appear in a player list, and sends it. Where the
 * world has areas, quadtrees that hold names answer by position; otherwise the plain online and
 * offline lists serve, and groups and filters narrow the result. The broadcasts end in SendToEach,
 * which leaves out the sender. The trees know only what UpdatePlayerPosInfo, AddPlayer and
 * RemovePlayer put into them, so a move that is not reported leaves a player findable at its old
 * place.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerEntityInfoList.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayerManager.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/World.h"

namespace tovimar::ruz::server {
namespace {

using Players = PlayerManager::Players;
using Delivery = PlayerManager::Delivery;

Area SquareAround(const Player& player, std::int64_t areaSize, std::int64_t marginSize) {
  const GridPos block = player.GetBlockPos();
  // The margin is added to half the size, thus on every side: a size of 128 with a margin of 10
  // gives 74.
  return Area::Around(block.x, block.z, areaSize / 2 + marginSize);
}

// Takes the list by value, so erasing here leaves the manager's own lists as they were.
Players OfGroup(Players players, int groupId) {
  std::erase_if(players, [&](const Player* player) { return player->GetGroupId() != groupId; });
  return players;
}

Players Join(Players first, const Players& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

void SendToEach(const Players& receivers, const WrittenPacket& packet, const Player* curPlayer,
                const PlayerManager::Filter& filter = {}, Delivery delivery = Delivery::Queued) {
  for (Player* player : receivers) {
    // An empty filter admits everybody and is not called. A null curPlayer leaves nobody out.
    if (player == curPlayer || (filter && !filter(*player))) continue;
    delivery == Delivery::Queued ? player->AddPacketToSendQueue(packet)
                                 : player->SendPacketToPlayer(packet);
  }
}

}  // namespace

Area PlayerManager::PointOf(const Player& player) { return SquareAround(player, 0, 0); }

Players PlayerManager::Query(const QuadTree& tree, const Area& area) const {
  Players found;
  for (const auto& name : tree.GetObjects(area)) {
    // GetPlayer gives null for an unregistered name, and callers dereference what they find. A
    // name must therefore leave the trees before it leaves players_, which is the order that
    // Logout follows.
    found.push_back(GetPlayer(std::get<std::string>(name)));
  }
  return found;
}

void PlayerManager::UpdatePlayerPosInfo(const Player& player) {
  // A client can report positions before AddPlayer has listed it. Without this check its name
  // would enter the online tree while players_ lacks it or holds a namesake.
  if (IsOnlinePlayer(player)) onlineQuadtree_.AddObject(player.GetUserName(), PointOf(player));
}

Players PlayerManager::GetOnlinePlayerList(const Player& player, bool isUsePlayerAreaSize,
                                           std::int64_t marginSize) const {
  // The result may contain the player itself, here as well as from the tree; the broadcasts rely
  // on SendToEach to skip it.
  if (!IsEnableArea()) return onlinePlayerList_;
  const std::int64_t size = isUsePlayerAreaSize ? player.GetAreaSize() : areaSize_;
  return Query(onlineQuadtree_, SquareAround(player, size, marginSize));
}

Players PlayerManager::GetOfflinePlayerList(const Player& player, bool isUsePlayerAreaSize,
                                            std::int64_t marginSize) const {
  if (!IsEnableArea()) return offlinePlayerQueue_;
  const std::int64_t size = isUsePlayerAreaSize ? player.GetAreaSize() : areaSize_;
  return Query(offlineQuadtree_, SquareAround(player, size, marginSize));
}

Players PlayerManager::GetOnlinePlayerListByGroup(int groupId) const {
  return OfGroup(onlinePlayerList_, groupId);
}

Players PlayerManager::GetOfflinePlayerListByGroup(int groupId) const {
  return OfGroup(offlinePlayerQueue_, groupId);
}

PlayerManager::Filter PlayerManager::GetPlayerAreaFilter(const Player& curPlayer,
                                                         bool isCurPlayerCenter) {
  // The filter keeps a reference to curPlayer, so it must not outlive that player.
  return [&curPlayer, isCurPlayerCenter](const Player& other) {
    if (other.GetEntityId() == curPlayer.GetEntityId()) return false;
    // The flag chooses whose size counts: curPlayer's, or that of the other, which then asks
    // whether the other would see curPlayer. The square can stay around curPlayer in both cases,
    // as the distance between two players is the same from either side.
    const std::int64_t size = (isCurPlayerCenter ? curPlayer : other).GetAreaSize();
    return size == 0 || SquareAround(curPlayer, size, kWorldMarginSize).IsSubArea(PointOf(other));
  };
}

Player* PlayerManager::GetSyncBlockOldestPlayer() const {
  Player* oldest = nullptr;
  for (Player* player : onlinePlayerList_) {
    if (!player->IsSyncBlock() || !player->IsSyncBlockFinish() || !player->IsAlive()) continue;
    // Both have finished, so both times are set. On equal times the one found first stays.
    if (oldest && oldest->GetSyncBlockTime() <= player->GetSyncBlockTime()) continue;
    // A grouped player who is no employee falls through both branches and is never chosen; if
    // nobody qualifies, the result is null.
    if (!player->IsSyncGroup()) {
      oldest = player;
    } else if (player->GetIsEmployee()) {
      return player;
    }
  }
  return oldest;
}

void PlayerManager::SendPacketToAllPlayers(const WrittenPacket& packet, const Player* curPlayer,
                                           const Filter& filter, Delivery delivery) const {
  SendToEach(onlinePlayerList_, packet, curPlayer, filter, delivery);
}

void PlayerManager::SendPacketToAreaPlayers(const WrittenPacket& packet, const Player& curPlayer,
                                            bool isCurPlayerCenter, const Filter& filter) const {
  Players receivers;
  // A student's packet goes to its group wherever the members stand; position plays no part.
  if (curPlayer.IsStudent()) {
    receivers = GetOnlinePlayerListByGroup(curPlayer.GetGroupId());
  } else if (IsEnableArea() && world_.IsEnablePlayerSelfAreaSize() && !isCurPlayerCenter) {
    // Each receiver may have an area size of its own, so a single tree query around the sender
    // cannot answer this, and every online player is tested.
    const Filter seesSender = GetPlayerAreaFilter(curPlayer);
    for (Player* player : onlinePlayerList_) {
      if (seesSender(*player)) receivers.push_back(player);
    }
  } else {
    // The flag doubles as isUsePlayerAreaSize: true takes the sender's own size, false the
    // world's.
    receivers = GetOnlinePlayerList(curPlayer, isCurPlayerCenter);
  }
  SendToEach(receivers, packet, &curPlayer, filter);
}

void PlayerManager::SendPacketToSyncBlockPlayers(const WrittenPacket& packet,
                                                 const Player& curPlayer) const {
  // What a student with `isSyncBlock` set sends goes to nobody; packets from the others go to the
  // online players that have set it.
  if (curPlayer.IsSyncBlock() && curPlayer.IsStudent()) return;
  SendPacketToAllPlayers(packet, &curPlayer, &Player::IsSyncBlock);
}

void PlayerManager::SendPacketToSyncCmdPlayers(const WrittenPacket& packet,
                                               const Player& curPlayer) const {
  if (!curPlayer.IsSyncCmd() || !curPlayer.IsStudent()) {
    return SendPacketToAllPlayers(packet, &curPlayer, &Player::IsSyncCmd);
  }
  // The receivers' own `isSyncCmd` is not asked here: being in the student's group and, where the
  // world has areas, within its area is enough.
  SendToEach(OfGroup(GetOnlinePlayerList(curPlayer, true), curPlayer.GetGroupId()), packet,
             &curPlayer);
}

Players PlayerManager::GetPlayerEntityInfoList(const Player& player) const {
  return Join(GetOnlinePlayerList(player, true), GetOfflinePlayerList(player, true));
}

Players PlayerManager::GetPlayerEntityInfoListByGroup(const Player& player) const {
  Players online = GetOnlinePlayerList(player, true);
  // Employees stay in the list whatever their group. The avatars joined below are those of the
  // group in the whole world, since that lookup takes no position.
  std::erase_if(online, [&](const Player* other) {
    return !other->GetIsEmployee() && other->GetGroupId() != player.GetGroupId();
  });
  return Join(std::move(online), GetOfflinePlayerListByGroup(player.GetGroupId()));
}

// The entries are written straight from the records: typed packets between, made only to be
// written again, took most of the time that a login costs a world of many players.
void PlayerManager::SendPlayerListToPlayer(Player& player) const {
  const Players seen = player.IsSyncGroup() ? GetPlayerEntityInfoListByGroup(player)
                                            : GetPlayerEntityInfoList(player);
  List entries;
  entries.reserve(seen.size());
  for (const Player* other : seen) entries.push_back(other->WritePlayerEntityInfo());
  // SendPacketToPlayer flushes the queue first, so older updates cannot arrive after this newer
  // list.
  player.SendPacketToPlayer(WrittenPacket::OfMessage(PacketPlayerEntityInfoList::WriteWritten(
      PacketPlayerEntityInfoList::kSyncPlayerList, std::move(entries))));
}

}  // namespace tovimar::ruz::server

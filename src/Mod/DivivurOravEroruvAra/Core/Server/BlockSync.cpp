/*
 * Passes the steps of a block copy between a newcomer and the player picked as its source. Begin
 * opens it; after that each packet names the newcomer in playerId, requests go on to the source,
 * and responses go back to the named player. A request has to come first, since it enters the
 * source against which a response is checked.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/BlockSync.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/GeneralActions.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/PlayerManager.h"

namespace tovimar::ruz::sync_block {
namespace {

void SendState(Player& player, std::string_view state) {
  player.SendPacketToPlayer(PacketGeneral(actions::kSyncBlock, Record{{"state", state}}));
}

}  // namespace

void Begin(Player& newcomer) { SendState(newcomer, kBegin); }

void HandleGeneralSyncBlock(const PacketGeneral& packet, Player& sender) {
  if (!packet.data.IsRecord()) return;
  const server::PlayerManager& players = sender.GetPlayerManager();
  const auto playerId = packet.data["playerId"].AsInteger();
  Player* requester = playerId ? players.GetPlayer(*playerId) : nullptr;
  // A late step for a player who has already finished ends here.
  if (!requester || requester->IsSyncBlockFinish()) {
    Use<RUZ>().DEBUG.Format("请求同步世界方块信息的玩家不存在或已同步完成 playerId = {}",
                            Value(playerId).ToString());
    return;
  }

  const std::string state = packet.data["state"].TextOr();
  if (state == kFinish) {
    sender.SetSyncBlockFinish();
  } else if (state == kRequestBlockIndexList || state == kRequestSyncBlock) {
    Player* source = players.GetSyncBlockOldestPlayer();
    // With nobody else to copy from, the sender is told at once that the copy is over.
    if (!source || source == &sender) return SendState(sender, kFinish);
    requester->AddSyncBlockSource(source->GetEntityId());
    source->SendPacketToPlayer(packet);
  } else if (state == kResponseBlockIndexList || state == kResponseSyncBlock) {
    // Anybody else could hand the newcomer forged blocks, and have it turn the real ones away.
    if (requester->IsSyncBlockSource(sender.GetEntityId())) requester->SendPacketToPlayer(packet);
  }
}

}  // namespace tovimar::ruz::sync_block

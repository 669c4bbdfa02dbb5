// What NetClientHandler does with the packets of a world that it has joined.

#include <set>

#include "Mod/DivivurOravEroruvAra/Core/Client/ClientDataHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/CommandText.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/GeneralActions.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerInfo.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerLogout.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketRoomUpdate.h"
#include "engine/core/Log.h"
#include "engine/core/ScopeExit.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"

namespace tovimar::ruz {
namespace {

/// For the scope in which a change from the network is applied.
auto PauseBlockMarks(GeneralGameWorld& world) {
  // The end of the scope switches marking on, whatever it was before. The caller must keep the
  // result in a named variable, since a discarded one would end the pause at once.
  world.SetEnableBlockMark(false);
  return ScopeExit([&world] { world.SetEnableBlockMark(true); });
}

template <typename EntityPacket>
void UpdateBlockEntity(const EntityPacket& packet) {
  // Without all three coordinates the packet names no block and is dropped. A place that has no
  // block entity is passed over too: this updates one and never makes one.
  if (!packet.x || !packet.y || !packet.z) return;
  const auto entity = Use<host::BlockEngine>().GetBlockEntity({*packet.x, *packet.y, *packet.z});
  if (entity) entity->OnUpdateFromPacket(packet.WritePacket());
}

}  // namespace

bool NetClientHandler::IsMainPlayer(std::optional<std::int64_t> entityId) const {
  return player_ && player_->GetEntityId() == entityId;
}

void NetClientHandler::HandlePlayerLogout(PacketPlayerLogout& packet) {
  // Sent for each logout packet, whoever it concerns, and before anything is removed, so a
  // listener can still find the player.
  Use<host::Events>().DispatchEvent("ps_client_logout");
  const std::string username = packet.username.value_or("");
  ruz_.PlayerLoginLogoutDebug.Format("player logout, username: {}, entityId: {}, reason: {}",
                                     username, Value(packet.entityId).ToString(),
                                     packet.reason.value_or(""));
  // The world owns this handler only until Disconnect, so nothing after this call may touch a
  // member.
  if (IsMainPlayer(packet.entityId)) return world_.Disconnect();

  const auto player = GetPlayerManager().GetPlayerByUserName(username);
  // Name and id must both match. If the user has come back as entity 12, a late logout for his
  // earlier entity 7 must not remove the new one.
  if (!player || player->GetEntityId() != packet.entityId) {
    return ruz_.PlayerLoginLogoutDebug({"player logout and player no exist!!!"});
  }
  GetPlayerManager().RemovePlayer(username);
}

std::shared_ptr<EntityOtherPlayer> NetClientHandler::GetEntityPlayer(
    const PacketPlayerEntityInfo& frame) const {
  PlayerManager& players = GetPlayerManager();
  // The name is tried first and the id second, so a player who logged in anew is found under a new
  // id, and one who was renamed is found under the old name.
  auto player = frame.username ? players.GetPlayerByUserName(*frame.username) : nullptr;
  if (!player && frame.entityId) player = players.GetPlayerByEntityId(*frame.entityId);
  if (player) {
    if (frame.entityId) player->SetEntityId(*frame.entityId);
    // Reached when the player was found by id. If entity 7 is registered as "ann" and the frame
    // says "bob", the name is set first, because AddPlayer takes its key from it, drops the "ann"
    // entry and files the same entity under "bob".
    if (frame.username && frame.username != player->GetUserName()) {
      player->SetUserName(*frame.username);
      players.AddPlayer(player);
    }
    return player;
  }

  if (!frame.x || !frame.y || !frame.z) return nullptr;
  // The client supplies what makes the entity, so its concrete class is chosen there and not here.
  player = GetClient().GetEntityOtherPlayerClass()();
  player->Init(world_, frame.username.value_or(""), frame.entityId);
  players.AddPlayer(player);
  player->SetPositionAndRotation({*frame.x, *frame.y, *frame.z}, frame.facing.value_or(0),
                                 frame.pitch.value_or(0));
  return player;
}

void NetClientHandler::HandlePlayerEntityInfo(PacketPlayerEntityInfo& packet) {
  // The local player moves himself; a frame about him that comes back from the server must not
  // make a second entity of him.
  if (IsMainPlayer(packet.entityId)) return;
  PlayerManager& players = GetPlayerManager();
  // Someone outside the area is removed, not hidden, and a later frame from inside registers him
  // afresh if it gives his place. A frame without a block position skips this test.
  if (packet.bx && packet.by && packet.bz && !players.IsInnerVisibleArea(*packet.bx, *packet.bz)) {
    if (packet.username) players.RemovePlayer(*packet.username);
    return;
  }
  if (const auto player = GetEntityPlayer(packet)) player->AddPlayerEntityInfo(packet);
}

void NetClientHandler::HandlePlayerEntityInfoList(PacketPlayerEntityInfoList& packet) {
  // The views point into the packet's own names, so the set must not outlive the packet.
  std::set<std::string_view> listed;
  for (PacketPlayerEntityInfo& entry : packet.playerEntityInfoList) {
    if (!entry.username) continue;
    listed.insert(*entry.username);
    HandlePlayerEntityInfo(entry);
  }
  // Only this action carries the complete list. In any other, a missing name does not mean that
  // the player has gone.
  if (packet.action != PacketPlayerEntityInfoList::kSyncPlayerList) return;
  PlayerManager& players = GetPlayerManager();
  // The loop runs over a copy, because RemovePlayer erases from the manager's own map. With ann,
  // bob and cid registered and only ann and cid listed, bob is removed.
  for (const auto& [name, player] : PlayerManager::Players(players.GetPlayers())) {
    if (!listed.contains(name)) players.RemovePlayer(name);
  }
}

void NetClientHandler::HandlePlayerInfo(PacketPlayerInfo& packet) {
  if (!packet.entityId) return;
  if (const auto player = GetPlayerManager().GetPlayerByEntityId(*packet.entityId)) {
    player->SetPlayerInfo(packet.WritePacket().Fields());
  }
}

void NetClientHandler::HandleGeneral(PacketGeneral& packet) {
  if (packet.IsReloginPacket()) return LoginAgain();
  const std::optional<std::string>& action = packet.action;
  if (action == actions::kSyncCmd) return HandleSyncCmd(packet.data);
  if (action == actions::kSyncBlock)
    return world_.GetBlockManager().GetExchange().Handle(packet.data);
  if (action == "ServerWorldList") return GetClient().HandleServerWorldList(packet);
  if (action == actions::kDebug) return HandleGeneral_Debug(packet.data);
  // The temporary shared_ptr keeps the data handler alive until RecvData returns, even if that
  // call makes this object let go of it. Without a data handler the data is dropped.
  if (action == actions::kData && dataHandler_)
    std::shared_ptr(dataHandler_)->RecvData(packet.data);
}

void NetClientHandler::HandleSyncCmd(const Value& data) const {
  const std::string cmd = data["cmd"].TextOr();
  if (!IsRelayable(cmd)) return;
  // For the log only: the command that runs, and its entry in the running list, keep the full
  // text.
  const std::string shown = MaskPasswordOption(cmd);
  GeneralGameClient::NetCmdList& running = GetClient().GetNetCmdList();
  // A command that is already in the list is not started again, which stops one that is relayed
  // back to this client while it runs.
  if (!running.insert(cmd).second) return ruz_.INFO({"命令正在执行: " + shown});

  ruz_.DEBUG({"begin exec net cmd: " + shown});
  const auto paused = PauseBlockMarks(world_);
  host::GameLogic::RunCommand(cmd);
  // A recursive one ends when it comes round to RunNetCommand.
  if (data["opts"]["recursive"].IsTruthy()) return;
  ruz_.DEBUG({"end exec net cmd: " + shown});
  // Must erase the same text that was inserted, or the command could not be run a second time.
  running.erase(cmd);
}

void NetClientHandler::HandleGeneral_Debug(const Value& data) const {
  ruz_.INFO({data["cmd"], data["debug"]});
  GeneralGameClient::ShowDebugInfo(data["debug"]);
}

void NetClientHandler::HandleBlock(PacketBlock& packet) {
  const std::int64_t index = packet.blockIndex.value_or(-1);
  // With block sync off, only the blocks that are registered for forced sync still get through.
  if (!GeneralGameClient::IsSyncBlock() && !BlockManager::IsSyncForceBlock(index)) return;
  const host::BlockPos pos = host::FromSparseIndex(index);
  // The index comes from the network, so the position is checked before the world is read or
  // written.
  if (!host::IsInWorld(pos)) return;

  host::BlockEngine& blocks = Use<host::BlockEngine>();
  const host::Block old = blocks.GetBlock(pos);
  // What the packet leaves out stays as it is: over a block of id 5 and data 2, a packet with only
  // data 3 gives id 5 and data 3.
  const host::Block block{packet.blockId.value_or(old.id),
                          FromValue<int>(packet.blockData).value_or(old.data)};
  const auto paused = PauseBlockMarks(world_);
  if (packet.blockId) {
    // Unless the packet brings its own flag, neighbours are notified only when id 0 is on one side
    // of the change: 0 to 5 notifies them, 5 to 6 does not.
    const int usualFlag = block.id == 0 || old.id == 0 ? host::kNotifyNeighbours : 0;
    // If the world does not take the block, the block manager must not record it either, nor is
    // the block entity touched.
    if (!blocks.SetBlock(pos, block, packet.blockFlag.value_or(usualFlag))) return;
  }

  // Any other packet in this place would let a player speak for the server.
  auto entityPacket = packet.blockEntityPacket;
  if (dynamic_cast<const host::BlockEntityContent*>(entityPacket.get())) {
    // Comes back to this handler's own methods for block entities. The block has to be set by now,
    // since they look up the entity at its place.
    entityPacket->ProcessPacket(*this);
  } else if (std::exchange(entityPacket, nullptr)) {
    ruz_.WARN({"无效实体数据包"});
  }
  world_.GetBlockManager().SetBlock(pos, block.id, block.data, std::move(entityPacket));
}

void NetClientHandler::HandleUpdateEntitySign(host::PacketUpdateEntitySign& packet) {
  UpdateBlockEntity(packet);
}

void NetClientHandler::HandleUpdateEntityBlock(host::PacketUpdateEntityBlock& packet) {
  UpdateBlockEntity(packet);
}

void NetClientHandler::HandleChat(host::PacketChat& packet) {
  // A packet without text still prints, as an empty message.
  const std::string message = packet.text.value_or("");
  log::Debug("NetClientHandler.handleChat", "{}", message);
  host::GameLogic::PrintChatMessage(message);
}

void NetClientHandler::HandleRoomStart(PacketRoomStart& packet) {
  ruz_.INFO({"======================handleRoomStart ruz==================="});
  // Nothing is stored here: the application learns of the room through this filter, whose result
  // is not used.
  host::ApplyFilters("ruz", {Record{{"action", "RoomStart"}, {"packet", packet.WritePacket()}}});
}

void NetClientHandler::HandleRoomUpdate(PacketRoomUpdate& packet) {
  ruz_.INFO({"======================handleRoomUpdate ruz==================="});
  host::ApplyFilters("ruz", {Record{{"action", "RoomUpdate"}, {"packet", packet.WritePacket()}}});
}

}  // namespace tovimar::ruz

#include "Mod/DivivurOravEroruvAra/Core/Client/BlockExchange.h"

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/GeneralActions.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WrittenPacket.h"

namespace tovimar::ruz {
namespace {

using namespace sync_block;

DebugChannel& Log() { return Use<RUZ>().BlockSyncDebug; }

std::vector<std::int64_t> ReadIndices(const Value& data) {
  return FromValue<std::vector<std::int64_t>>(data["blockIndexList"])
      .value_or(std::vector<std::int64_t>());
}

}  // namespace

void BlockExchange::Handle(const Value& data) {
  const std::string state = data["state"].TextOr();
  if (state == kBegin) return HandleSyncBlock_Begin();
  if (state == kRequestBlockIndexList) return HandleSyncBlock_RequestBlockIndexList(data);
  if (state == kResponseBlockIndexList) return HandleSyncBlock_ResponseBlockIndexList(data);
  if (state == kRequestSyncBlock) return HandleSyncBlock_RequestSyncBlock(data);
  if (state == kResponseSyncBlock) return HandleSyncBlock_ResponseSyncBlock(data);
  if (state == kFinish) return HandleSyncBlock_Finish();
}

void BlockExchange::HandleSyncBlock_Begin() {
  Log()({"同步世界所有方块信息开始"});
  Send(kRequestBlockIndexList, GetPlayerId());
}

void BlockExchange::HandleSyncBlock_RequestBlockIndexList(const Value& data) const {
  const auto indices = world_.GetBlockManager().GetRecordedIndices();
  Log().Format("处理玩家请求方块索引列表请求, playerId = {}, blockCount = {}",
               data["playerId"].ToString(), indices.size());
  Send(kResponseBlockIndexList, data["playerId"], {{"blockIndexList", ToValue(indices)}});
}

void BlockExchange::HandleSyncBlock_ResponseBlockIndexList(const Value& data) {
  const auto indices = ReadIndices(data);
  needSyncBlockIndexList_.insert(indices.begin(), indices.end());
  needSyncBlockCount_ = std::ssize(indices);
  needSyncRequestCount_ = 0;
  Log().Format("获取方块同步索引列表, needSyncBlockCount: {}, needSyncRequestCount: {}",
               needSyncBlockCount_, needSyncRequestCount_);
  if (indices.empty()) return HandleSyncBlock_Finish();

  List batch;
  const auto request = [&] {
    ++needSyncRequestCount_;
    Send(kRequestSyncBlock, GetPlayerId(), {{"blockIndexList", std::exchange(batch, {})}});
  };
  for (const std::int64_t index : needSyncBlockIndexList_) {
    batch.push_back(index);
    if (batch.size() == BlockManager::MaxSyncBlockCountPerPacket) request();
  }
  if (!batch.empty()) request();
}

void BlockExchange::HandleSyncBlock_RequestSyncBlock(const Value& data) const {
  List blocks;
  for (const std::int64_t index : ReadIndices(data)) {
    const auto block = world_.GetBlockManager().GetRecordedBlock(index);
    if (block) blocks.push_back(block->WritePacket());
  }
  Send(kResponseSyncBlock, data["playerId"], {{"blockList", std::move(blocks)}});
}

void BlockExchange::HandleSyncBlock_ResponseSyncBlock(const Value& data) {
  for (const Value& entry : data["blockList"].Items()) {
    // A block may start a script that leaves the world.
    NetClientHandler* handler = world_.GetNetHandler();
    if (!handler) return;
    PacketBlock block;
    block.ReadPacket(entry);
    handler->HandleBlock(block);
    --needSyncBlockCount_;
  }
  --needSyncRequestCount_;
  Log().Format("成功获取部分世界方块信息, 剩余同步方块数: {}, 剩余同步请求数: {}",
               needSyncBlockCount_, needSyncRequestCount_);
  if (needSyncRequestCount_ != 0) return;
  if (needSyncBlockCount_ == 0) return HandleSyncBlock_Finish();
  Log()({"同步世界所有方块信息失败"});
}

void BlockExchange::HandleSyncBlock_Finish() {
  Log()({"同步世界所有方块信息完成"});
  needSyncBlockIndexList_.clear();
  Send(kFinish, GetPlayerId());
}

Value BlockExchange::GetPlayerId() const {
  const auto& player = world_.GetPlayerManager().GetMainPlayer();
  return player ? Value(player->GetEntityId()) : Value();
}

void BlockExchange::Send(std::string_view state, const Value& playerId, Record data) const {
  data.Merge({{"state", state}, {"playerId", playerId}});
  world_.AddToSendQueue(PacketGeneral(std::string(actions::kSyncBlock), std::move(data)));
}

}  // namespace tovimar::ruz

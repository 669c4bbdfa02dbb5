/*
 * Runs an exchange in which a joining client asks for a list of block indices, then for the blocks
 * in batches, and applies them as they arrive. Handle picks the step by the `state` of the
 * incoming record. The joining side counts the blocks and the batch answers still to come, and
 * finishes once both counts are zero. The answering side keeps no state of its own and replies
 * from the block manager's records.
 */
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

std::vector<std::int64_t> Indices(const BlockExchangeStep& step) {
  return step.blockIndexList.value_or(std::vector<std::int64_t>());
}

}  // namespace

void BlockExchange::Handle(const Value& data) {
  const auto step = FromValue<BlockExchangeStep>(data);
  // Data that does not read as a step is dropped without an answer, as is a step whose state
  // matches none below.
  if (!step) return;
  const std::string& state = step->state;
  if (state == kBegin) return HandleSyncBlock_Begin();
  if (state == kRequestBlockIndexList) return HandleSyncBlock_RequestBlockIndexList(*step);
  if (state == kResponseBlockIndexList) return HandleSyncBlock_ResponseBlockIndexList(*step);
  if (state == kRequestSyncBlock) return HandleSyncBlock_RequestSyncBlock(*step);
  if (state == kResponseSyncBlock) return HandleSyncBlock_ResponseSyncBlock(*step);
  if (state == kFinish) return HandleSyncBlock_Finish();
}

void BlockExchange::HandleSyncBlock_Begin() {
  Log()({"同步世界所有方块信息开始"});
  Send({.state = std::string(kRequestBlockIndexList), .playerId = GetPlayerId()});
}

void BlockExchange::HandleSyncBlock_RequestBlockIndexList(const BlockExchangeStep& step) const {
  auto indices = world_.GetBlockManager().GetRecordedIndices();
  Log().Format("处理玩家请求方块索引列表请求, playerId = {}, blockCount = {}",
               ToValue(step.playerId).ToString(), indices.size());
  // Carries the id from the request, not this client's own, so the answer still names the player
  // who asked.
  Send({.state = std::string(kResponseBlockIndexList),
        .playerId = step.playerId,
        .blockIndexList = std::move(indices)});
}

void BlockExchange::HandleSyncBlock_ResponseBlockIndexList(const BlockExchangeStep& step) {
  const auto indices = Indices(step);
  needSyncBlockIndexList_.insert(indices.begin(), indices.end());
  needSyncBlockCount_ = std::ssize(indices);
  needSyncRequestCount_ = 0;
  Log().Format("获取方块同步索引列表, needSyncBlockCount: {}, needSyncRequestCount: {}",
               needSyncBlockCount_, needSyncRequestCount_);
  // With nothing to request, no batch answer would ever arrive to bring about the finish.
  if (indices.empty()) return HandleSyncBlock_Finish();

  std::vector<std::int64_t> batch;
  // Counts one request and leaves `batch` empty for the next. At 4096 per packet, 10000 indices
  // make requests of 4096, 4096 and 1808, and the count ends at 3.
  const auto request = [&] {
    ++needSyncRequestCount_;
    Send({.state = std::string(kRequestSyncBlock),
          .playerId = GetPlayerId(),
          .blockIndexList = std::exchange(batch, {})});
  };
  for (const std::int64_t index : needSyncBlockIndexList_) {
    batch.push_back(index);
    if (batch.size() == BlockManager::MaxSyncBlockCountPerPacket) request();
  }
  // The remainder; there is none when the number is an exact multiple such as 8192.
  if (!batch.empty()) request();
}

void BlockExchange::HandleSyncBlock_RequestSyncBlock(const BlockExchangeStep& step) const {
  List blocks;
  for (const std::int64_t index : Indices(step)) {
    const auto block = world_.GetBlockManager().GetRecordedBlock(index);
    // An index without a record is left out, and the asker's count of blocks then stays above zero
    // by one for each.
    if (block) blocks.push_back(block->WritePacket());
  }
  Send({.state = std::string(kResponseSyncBlock),
        .playerId = step.playerId,
        .blockList = std::move(blocks)});
}

void BlockExchange::HandleSyncBlock_ResponseSyncBlock(const BlockExchangeStep& step) {
  for (const Value& entry : step.blockList.value_or(List())) {
    // A block may start a script that leaves the world.
    NetClientHandler* handler = world_.GetNetHandler();
    // The rest of the batch is given up with the world: the counts stay as they are and no finish
    // is sent.
    if (!handler) return;
    PacketBlock block;
    block.ReadPacket(entry);
    handler->HandleBlock(block);
    --needSyncBlockCount_;
  }
  --needSyncRequestCount_;
  Log().Format("成功获取部分世界方块信息, 剩余同步方块数: {}, 剩余同步请求数: {}",
               needSyncBlockCount_, needSyncRequestCount_);
  // The block count is judged only after the last answer. For 10000 blocks in three requests,
  // blocks and requests left go from 5904 and 2 to 1808 and 1, then to 0 and 0.
  if (needSyncRequestCount_ != 0) return;
  if (needSyncBlockCount_ == 0) return HandleSyncBlock_Finish();
  // Every request was answered, but with fewer blocks than were listed; no finish step goes out.
  Log()({"同步世界所有方块信息失败"});
}

void BlockExchange::HandleSyncBlock_Finish() {
  Log()({"同步世界所有方块信息完成"});
  needSyncBlockIndexList_.clear();
  Send({.state = std::string(kFinish), .playerId = GetPlayerId()});
}

std::optional<std::int64_t> BlockExchange::GetPlayerId() const {
  const auto& player = world_.GetPlayerManager().GetMainPlayer();
  return player ? std::optional(player->GetEntityId()) : std::nullopt;
}

void BlockExchange::Send(const BlockExchangeStep& step) const {
  world_.AddToSendQueue(PacketGeneral(std::string(actions::kSyncBlock), ToValue(step)));
}

}  // namespace tovimar::ruz

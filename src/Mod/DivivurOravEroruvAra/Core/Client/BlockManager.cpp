/*
 * Finds out which blocks differ from what the other players were last told, and sends those in
 * batches. Local writes mark positions, which wait in a queue until SyncBlock compares each with
 * its record and packs the differences. Blocks from the network go straight into the records
 * through SetBlock, and edits of block entities are sent at once without queueing. The map of
 * records is shared by all these paths and also answers the block exchange.
 */
#include "Mod/DivivurOravEroruvAra/Core/Client/BlockManager.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameWorld.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketMultiple.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketTypes.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WrittenPacket.h"
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockEntity.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Events.h"

namespace tovimar::ruz {
namespace {

// A change of data alone in one of these is not sent, unless the position is forced or marked to
// go out in full.
constexpr int kNotSyncBlockIds[] = {
    228, 219,            // Movie and code blocks.
    189, 199, 192, 197,  // Wire, lamp, inverted lamp and repeater.
    103, 250, 251,       // Rails.
    105, 190, 201, 200,  // Button, lever and pressure plates.
    221, 227,            // Mimosas.
};

/// Whether `other` is `blockId` in the same or another state.
bool IsAssociated(int blockId, std::optional<int> other) {
  const host::BlockType* type = Use<host::BlockTypes>().Get(blockId);
  return type && other && type->IsAssociatedBlockID(*other);
}

std::shared_ptr<host::Packet> Describe(const std::shared_ptr<host::BlockEntity>& entity) {
  return entity ? Use<PacketTypes>().Read(entity->GetDescriptionPacket()) : nullptr;
}

}  // namespace

// Fills in the whole record, so fields that have not changed go out too, with their last known
// values.
PacketBlock BlockManager::ChangeRecord::ToPacket(std::int64_t blockIndex) const {
  return PacketBlock({.blockIndex = blockIndex,
                      .blockId = blockId,
                      .blockData = blockData,
                      .blockFlag = blockFlag,
                      .blockEntityPacket = blockEntityPacket});
}

bool BlockManager::ChangeRecord::Refresh(host::BlockPos pos, bool force) {
  const host::BlockEngine& blocks = Use<host::BlockEngine>();
  const host::Block now = blocks.GetBlock(pos);
  // An absent `blockId`, as in a record made by OnEditEntity, counts as changed, since it is
  // associated with nothing.
  const bool idChanged = blockId != now.id && (force || !IsAssociated(now.id, blockId));
  const bool dataChanged = blockData != now.data && (force || IsSyncBlockData(now.id));
  if (!isForceSyncAll && !idChanged && !dataChanged) return false;

  // Must come before `blockId` is updated, because it asks whether the position was empty (0) when
  // last sent. A newly placed mechanism thus sends its data once, though later changes of that
  // data are held back.
  if (dataChanged || (idChanged && blockId == 0)) blockData = now.data;
  if (idChanged) blockId = now.id;
  // The block entity is read again only for a full send, and the request for one is used up here.
  // A position that no longer has an entity loses its old packet.
  if (std::exchange(isForceSyncAll, false))
    blockEntityPacket = Describe(blocks.GetBlockEntity(pos));
  blockFlag = force ? std::optional(host::kNotifyNeighbours) : std::nullopt;
  return true;
}

// The listener captures `this`, so the manager must stay at its address until the subscription is
// cancelled.
BlockManager::BlockManager(GeneralGameWorld& world)
    : world_(world),
      entityEdits_(Use<host::Events>().AddEventListener(
          host::kOnEditEntity, [this](const Value& event) { OnEditEntity(event); })) {}

void BlockManager::MarkBlockForUpdate(host::BlockPos pos) {
  const std::int64_t index = host::GetSparseIndex(pos);
  const host::Block block = Use<host::BlockEngine>().GetBlock(pos);
  // An existing record is left alone, so the call before the first write keeps the old block for
  // comparison. If id 1 becomes 2, the first call records 1; the second sees `lastBlockId` 1
  // against 2 and asks for a full send, and Refresh then finds 1 differing from 2.
  ChangeRecord& record = allMarkForUpdateBlockMap_
                             .try_emplace(index, ChangeRecord{.blockId = block.id,
                                                              .blockData = block.data,
                                                              .lastBlockId = block.id,
                                                              .isForceSyncAll = block.id == 0})
                             .first->second;
  // Another state of the same block is a change too, so the position goes out in full.
  if (record.lastBlockId != block.id) {
    record.blockData = block.data;
    record.isForceSyncAll = true;
  }
  record.lastBlockId = block.id;
  // The flag keeps an index in the queue only once, however often it is marked before SyncBlock
  // reaches it.
  if (!std::exchange(record.isMarked, true)) markBlockIndexList_.push_back(index);
}

void BlockManager::SyncBlock() {
  std::vector<std::shared_ptr<host::Packet>> ordinary;
  std::vector<std::shared_ptr<host::Packet>> forced;
  // The limit counts positions examined, not blocks sent. With 5000 marked, this call takes 4096
  // and leaves 904 for the next.
  for (auto left = std::min(markBlockIndexList_.size(), MaxSyncBlockCountPerPacket); left > 0;
       --left) {
    const std::int64_t index = markBlockIndexList_.front();
    markBlockIndexList_.pop_front();
    // Present for each queued index, because MarkBlockForUpdate makes the record before it queues
    // and records are not erased.
    ChangeRecord& record = allMarkForUpdateBlockMap_.at(index);
    record.isMarked = false;
    const bool force = IsSyncForceBlock(index);
    if (!record.Refresh(host::FromSparseIndex(index), force)) continue;
    (force ? forced : ordinary).push_back(std::make_shared<PacketBlock>(record.ToPacket(index)));
  }
  // Forced blocks travel in a packet of their own, as the action applies to a whole packet.
  Send(std::move(ordinary), "SyncBlock");
  Send(std::move(forced), "ForceSyncBlock");
}

void BlockManager::OnEditEntity(const Value& event) {
  const auto entity = event["entity"].AsObject<host::BlockEntity>();
  if (!entity) return;
  const std::int64_t index = host::GetSparseIndex(entity->GetBlockPos());
  const auto now = Describe(entity);
  // Stored at the beginning of an edit too, which gives its end something to compare with. A
  // position without a record gets one that has no id or data.
  const auto before = std::exchange(allMarkForUpdateBlockMap_[index].blockEntityPacket, now);
  // Compared in written form, since the pointers refer to packets made at different times.
  if (event["isBegin"].IsTruthy() || (before && before->WritePacket() == now->WritePacket()))
    return;
  Send({std::make_shared<PacketBlock>(BlockContent{.blockIndex = index, .blockEntityPacket = now})},
       "SyncBlock");
}

void BlockManager::SetBlock(host::BlockPos pos, int blockId, int blockData,
                            std::shared_ptr<host::Packet> blockEntityPacket) {
  ChangeRecord& record = allMarkForUpdateBlockMap_[host::GetSparseIndex(pos)];
  // Both ids are set, so a later mark sees no change while the world holds this block, and it is
  // not sent back.
  record.lastBlockId = record.blockId = blockId;
  record.blockData = blockData;
  if (blockEntityPacket) record.blockEntityPacket = std::move(blockEntityPacket);
}

bool BlockManager::IsSyncBlockData(int blockId) {
  const host::BlockType* type = Use<host::BlockTypes>().Get(blockId);
  // An id without a known type is judged by the list alone.
  if (type && (type->toggleBlockId || type->hasAction)) return false;
  return std::ranges::count(kNotSyncBlockIds, blockId) == 0;
}

bool BlockManager::IsSyncForceBlock(std::int64_t blockIndex) {
  return GeneralGameClient::GetSyncForceBlockList().contains(blockIndex) &&
         GeneralGameClient::IsSyncForceBlock();
}

std::vector<std::int64_t> BlockManager::GetRecordedIndices() const {
  std::vector<std::int64_t> indices;
  indices.reserve(allMarkForUpdateBlockMap_.size());
  for (const auto& [index, record] : allMarkForUpdateBlockMap_) indices.push_back(index);
  return indices;
}

// Read from the record and not from the world: an id that has changed since the last Refresh is
// not in it yet.
std::optional<PacketBlock> BlockManager::GetRecordedBlock(std::int64_t blockIndex) const {
  const auto found = allMarkForUpdateBlockMap_.find(blockIndex);
  if (found == allMarkForUpdateBlockMap_.end()) return std::nullopt;
  return found->second.ToPacket(blockIndex);
}

void BlockManager::Send(std::vector<std::shared_ptr<host::Packet>> blocks,
                        std::string action) const {
  if (blocks.empty()) return;
  world_.AddToSendQueue(
      PacketMultiple({.packets = std::move(blocks), .action = std::move(action)}));
}

}  // namespace tovimar::ruz

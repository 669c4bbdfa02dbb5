#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Client/BlockExchange.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketBlock.h"
#include "engine/core/Subscription.h"
#include "host/blocks/BlockPos.h"

namespace tovimar::ruz {

class GeneralGameWorld;

/// Keeps a client world's blocks in step with the other players'. For each position that has
/// changed it remembers what was last sent or received, and sends what has come to differ. The
/// server keeps no blocks, so these records are also all that a later joiner gets.
class BlockManager {
 public:
  static constexpr std::size_t MaxSyncBlockCountPerPacket = 4096;

  explicit BlockManager(GeneralGameWorld& world);
  /// Stops sending the edits of block entities.
  void CleanUp() { entityEdits_.Cancel(); }

  /// To be called before and after each local write.
  void MarkBlockForUpdate(host::BlockPos pos);
  /// Sends the changes among the positions that were marked first.
  void SyncBlock();
  /// Records a block that came from the network. A null packet keeps the one before.
  void SetBlock(host::BlockPos pos, int blockId, int blockData,
                std::shared_ptr<host::Packet> blockEntityPacket);

  /// False for mechanisms, which each client runs by itself.
  static bool IsSyncBlockData(int blockId);
  static bool IsSyncForceBlock(std::int64_t blockIndex);

  std::vector<std::int64_t> GetRecordedIndices() const;
  std::optional<PacketBlock> GetRecordedBlock(std::int64_t blockIndex) const;
  BlockExchange& GetExchange() { return exchange_; }

 private:
  struct ChangeRecord {
    std::optional<int> blockId, blockData, blockFlag;
    std::shared_ptr<host::Packet> blockEntityPacket;
    /// As it was when last marked, where the others are as last sent.
    std::optional<int> lastBlockId;
    bool isForceSyncAll = false;
    bool isMarked = false;

    PacketBlock ToPacket(std::int64_t blockIndex) const;
    /// Takes in the block as it is now, and says whether there is something to send.
    bool Refresh(host::BlockPos pos, bool force);
  };

  void OnEditEntity(const Value& event);
  void Send(std::vector<std::shared_ptr<host::Packet>> blocks, std::string action) const;

  GeneralGameWorld& world_;
  std::unordered_map<std::int64_t, ChangeRecord> allMarkForUpdateBlockMap_;
  std::deque<std::int64_t> markBlockIndexList_;
  BlockExchange exchange_{world_};
  Subscription entityEdits_;
};

}  // namespace tovimar::ruz

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketBlock.h"
#include "engine/data/Sqlite.h"

namespace tovimar::ruz {

class World;

namespace server {

/// Keeps a world's blocks in its database, to be read back area by area. It starts empty, whatever
/// the file held. The server itself makes none, since players copy blocks from one another.
class BlockManager {
 public:
  static constexpr std::int64_t kAreaSize = 64;

  /// Takes the database that the world has now. Without one, both operations give nothing.
  explicit BlockManager(const World& world);

  static std::int64_t GetAreaIndex(std::int64_t blockIndex);

  /// All or none; false when the database refuses them.
  std::optional<bool> SetBlocks(std::span<const PacketBlock> blocks);
  std::optional<std::vector<PacketBlock>> GetBlocksByAreaIndex(std::int64_t areaIndex = 0);

 private:
  std::shared_ptr<sqlite::Database> db_;
};

}  // namespace server
}  // namespace tovimar::ruz

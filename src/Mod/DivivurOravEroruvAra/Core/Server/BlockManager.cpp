/*
 * Stores each block as a row of its index, its area's index and its packet in table notation.
 * SetBlocks derives the area from the block index; GetBlocksByAreaIndex selects by it and parses
 * the packets back. Without a database both give nullopt, which is distinct from the false of a
 * refused write and from the empty list of an area without rows.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/BlockManager.h"

#include "Mod/DivivurOravEroruvAra/Core/Server/World.h"
#include "engine/data/TableNotation.h"

namespace tovimar::ruz::server {
namespace {

constexpr std::string_view kSchema = R"(
    drop table if exists block;
    create table block (blockIndex VARCHAR(24) primary key, areaIndex VARCHAR(24), packet BLOB);)";

}  // namespace

BlockManager::BlockManager(const World& world) : db_(world.GetDB()) {
  if (!db_) return;
  if (const auto made = db_->RunScript(kSchema); !made) {
    Use<RUZ>().ERROR.Format("cannot make the block table of {}: {}", world.GetWorldKey(),
                            made.Message());
  }
}

std::int64_t BlockManager::GetAreaIndex(std::int64_t blockIndex) {
  constexpr std::int64_t kLayer = kWorldMaxSize * kWorldMaxSize;
  // Rounded up, so that a partial area at the far edge has a number of its own and does not share
  // one with the next row.
  constexpr std::int64_t kAreasPerSide = (kWorldMaxSize + kAreaSize - 1) / kAreaSize;
  // The % of C++ keeps the sign of the dividend, so kLayer is added to bring rest into 0 to kLayer
  // - 1. Index -1 gives kLayer - 1 here, and layer -1 from FloorDiv.
  const std::int64_t rest = (blockIndex % kLayer + kLayer) % kLayer;
  const GridPos block{rest / kWorldMaxSize, FloorDiv(blockIndex, kLayer), rest % kWorldMaxSize};
  const GridPos area = block.Cube(kAreaSize);
  return (area.y * kAreasPerSide + area.x) * kAreasPerSide + area.z;
}

std::optional<bool> BlockManager::SetBlocks(std::span<const PacketBlock> blocks) {
  if (!db_) return std::nullopt;
  // The statement below relies on this: without a row its last character would be the "s" of
  // "values", not a comma to replace.
  if (blocks.empty()) return true;

  DebugChannel& debug = Use<RUZ>().BlockSyncDebug;
  std::string sql = "replace into block(blockIndex, areaIndex, packet) values";
  List values;
  for (const PacketBlock& block : blocks) {
    const std::int64_t blockIndex = block.blockIndex.value_or(0);
    const std::int64_t areaIndex = GetAreaIndex(blockIndex);
    debug.Format("blockIndex = {}, areaIndex = {}", blockIndex, areaIndex);
    sql += "(?, ?, ?),";
    values.insert(values.end(), {std::to_string(blockIndex), std::to_string(areaIndex),
                                 notation::Write(block.WritePacket())});
  }
  sql.back() = ';';

  const auto stored = db_->Execute(sql, values);
  if (!stored) debug.Format("SetBlocks Failed: {}", stored.Message());
  return static_cast<bool>(stored);
}

std::optional<std::vector<PacketBlock>> BlockManager::GetBlocksByAreaIndex(std::int64_t areaIndex) {
  if (!db_) return std::nullopt;
  const auto fail = [areaIndex](const std::string& fault) {
    Use<RUZ>().ERROR.Format("cannot read the blocks of area {}: {}", areaIndex, fault);
    return std::nullopt;
  };
  const auto rows =
      db_->Query("select * from block where areaIndex = ?;", {std::to_string(areaIndex)});
  if (!rows) return fail(rows.Message());

  std::vector<PacketBlock> blocks;
  for (const Value& row : *rows) {
    const auto record = notation::Parse(row["packet"].TextOr());
    // One packet that does not parse fails the whole area, so the caller gets no partial list.
    if (!record) return fail(record.Message());
    blocks.emplace_back().ReadPacket(*record);
  }
  return blocks;
}

}  // namespace tovimar::ruz::server

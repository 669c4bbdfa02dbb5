/*
 * Turns one region of the world into bytes and back: a signature, then a compressed body with a
 * counted list of chunks and a counted list of block entities. WriteRegion and ReadRegion pass
 * through these parts in the same order, so a change to one needs its match in the other. Places
 * are kept as offsets from the region's origin. Reading goes through a Cursor that remembers when
 * its bytes ran out, so the readers test for that once per entry.
 */
#include "host/blocks/RegionFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Text.h"
#include "engine/data/LittleEndian.h"
#include "engine/data/TableNotation.h"
#include "engine/fs/Compression.h"

namespace tovimar::host {
namespace {

constexpr std::string_view kSignature = "TOVREGION1\n";
// Measures the body before compression: 134,217,728 bytes. Inflating gets the same limit as
// writing, so a body that was accepted here is not refused for its size later.
constexpr std::size_t kMaxContentBytes = std::size_t{128} << 20;

// Offsets run from 0 to 255; a larger region or height would lose its high bits in AppendPlace.
static_assert(Region::kSize == 256 && kWorldHeight == 256, "a coordinate is one byte");

void AppendPlace(std::string& bytes, BlockPos offset) {
  for (int axis = 0; axis < 3; ++axis) little_endian::Append<std::uint8_t>(bytes, offset[axis]);
}

/// Takes pieces off the front of some bytes. Once it has run out, every piece is empty or zero.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : rest_(bytes) {}

  std::string_view Take(std::size_t count) {
    // Running out is final: a smaller piece that would still fit is refused as well, so nothing is
    // read from the wrong place.
    whole_ = whole_ && count <= rest_.size();
    if (!whole_) return {};
    const std::string_view piece = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return piece;
  }
  template <typename T>
  T Number() {
    return little_endian::Read<T>(Take(sizeof(T)), 0).value_or(0);
  }
  BlockPos Place() {
    // Braces evaluate from left to right, which keeps the three bytes in the order AppendPlace
    // wrote them.
    return {Number<std::uint8_t>(), Number<std::uint8_t>(), Number<std::uint8_t>()};
  }

  bool IsWhole() const { return whole_; }
  bool AtEnd() const { return whole_ && rest_.empty(); }

 private:
  std::string_view rest_;
  bool whole_ = true;
};

Result<> ReadChunks(Cursor& cursor, BlockPos origin, BlockStore& blocks) {
  // A count that is itself cut short reads as 0. The loop is then skipped, and ReadRegion notices
  // at AtEnd.
  for (auto count = cursor.Number<std::uint32_t>(); count > 0; --count) {
    const BlockPos first = origin + cursor.Place();
    const std::string_view cells = cursor.Take(sizeof(scene::Chunk));
    if (!cursor.IsWhole()) return Fail("its blocks are cut short");
    scene::Chunk* chunk = blocks.EditChunk(scene::ChunkOf(first));
    if (!chunk) return Fail("it has more blocks than a world can hold");
    // The file holds a scene::Chunk just as it lies in memory, so a new layout of that type is a
    // new file format.
    std::memcpy(chunk->data(), cells.data(), cells.size());
  }
  return {};
}

Result<> ReadEntities(Cursor& cursor, BlockPos origin, EntityNodes& entities) {
  for (auto count = cursor.Number<std::uint32_t>(); count > 0; --count) {
    const BlockPos pos = origin + cursor.Place();
    const std::string_view text = cursor.Take(cursor.Number<std::uint32_t>());
    if (!cursor.IsWhole()) return Fail("its entities are cut short");
    Result<Value> node = notation::Parse(text);
    if (!node) return node.GetError();
    entities[pos] = *std::move(node);
  }
  return {};
}

}  // namespace

std::optional<Region> Region::FromFileName(std::string_view name) {
  const std::vector<std::string> parts = text::Split(name, "_.");
  if (parts.size() != 3) return std::nullopt;
  const auto number = [](std::string_view digits) {
    return static_cast<int>(
        std::clamp<std::int64_t>(text::ParseInteger(digits).value_or(0), 0, kWorldWidth / kSize));
  };
  const Region region{number(parts[0]), number(parts[1])};
  // Writing the name again refuses other spellings: "07_1.region" parses as 7 and 1, which gives
  // "7_1.region". A number that the clamp has changed fails in the same way.
  return region.FileName() == name ? std::optional(region) : std::nullopt;
}

std::string Region::FileName() const { return fmt::format("{}_{}.region", x, z); }

Result<std::string> WriteRegion(Region region, const BlockStore& blocks,
                                const EntityNodes& entities) {
  std::vector<scene::Cell> chunks;
  for (const auto& [chunk, cells] : blocks.EditedChunks()) {
    // An edited chunk that equals the terrain again takes no room in the file.
    if (Region::Of(scene::FirstCellOf(chunk)) == region && !blocks.EqualsTerrain(chunk)) {
      chunks.push_back(chunk);
    }
  }
  // The bytes must not depend on the order in which EditedChunks gives the chunks. The entities
  // need no sorting, as their map is ordered by place.
  std::ranges::sort(chunks);

  std::string content;
  little_endian::Append<std::uint32_t>(content, chunks.size());
  for (const scene::Cell chunk : chunks) {
    AppendPlace(content, scene::FirstCellOf(chunk) - region.Origin());
    content.append(reinterpret_cast<const char*>(blocks.FindChunk(chunk)), sizeof(scene::Chunk));
  }

  const auto isInside = [&](const auto& entity) { return Region::Of(entity.first) == region; };
  little_endian::Append<std::uint32_t>(content, std::ranges::count_if(entities, isInside));
  for (const auto& entity : entities) {
    if (!isInside(entity)) continue;
    const std::string text = notation::Write(entity.second);
    AppendPlace(content, entity.first - region.Origin());
    little_endian::Append<std::uint32_t>(content, text.size());
    content += text;
  }
  if (content.size() > kMaxContentBytes) return Fail("{} is too large", region.FileName());
  return std::string(kSignature) + compression::Deflate(content);
}

Result<> ReadRegion(Region region, std::string_view bytes, BlockStore& blocks,
                    EntityNodes& entities) {
  if (!bytes.starts_with(kSignature)) return Fail("it is not a region file of this version");
  const auto content = compression::Inflate(bytes.substr(kSignature.size()), kMaxContentBytes);
  if (!content) return content.GetError();

  Cursor cursor(*content);
  if (auto read = ReadChunks(cursor, region.Origin(), blocks); !read) return read;
  if (auto read = ReadEntities(cursor, region.Origin(), entities); !read) return read;
  // Catches bytes left over after the last entity, and counts that were cut short.
  if (!cursor.AtEnd()) return Fail("its length is wrong");
  return {};
}

}  // namespace tovimar::host

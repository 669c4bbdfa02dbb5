#pragma once

#include <compare>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"
#include "host/blocks/BlockStore.h"

/// The file form of a world's blocks; see docs/world-format.md.
namespace tovimar::host {

/// A square of the world, from bottom to top, that is saved as one file.
struct Region {
  static constexpr int kSize = 256;

  int x = 0;
  int z = 0;

  static Region Of(BlockPos pos) { return {pos.x / kSize, pos.z / kSize}; }
  /// Absent for a name that FileName never gives.
  static std::optional<Region> FromFileName(std::string_view name);
  std::string FileName() const;
  BlockPos Origin() const { return {x * kSize, 0, z * kSize}; }

  auto operator<=>(const Region&) const = default;
};

/// The saved form of each block entity.
using EntityNodes = std::map<BlockPos, Value>;

/// Equal content gives equal bytes, so that an unchanged region is never uploaded again.
/// Fails for more than ReadRegion would take.
Result<std::string> WriteRegion(Region region, const BlockStore& blocks,
                                const EntityNodes& entities);
/// Adds a region's content. After a failure, part of it may have been added.
Result<> ReadRegion(Region region, std::string_view bytes, BlockStore& blocks,
                    EntityNodes& entities);

}  // namespace tovimar::host

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/fs/Paths.h"

/// The archives that the host packs a world folder into before something overwrites it, and the
/// way back to one of them.
namespace tovimar::vudod::WorldBackups {

struct Backup {
  fs::Path archive;
  /// The folder's revision when it was packed.
  std::int64_t revision = 0;
  /// Seconds since 1970, from the archive's name.
  std::int64_t packedAt = 0;
  std::uint64_t size = 0;
};

/// The backups of the folder of that name, newest first.
std::vector<Backup> Find(std::string_view foldername);

/// Makes the folder what the archive holds, with a revision above both, as if it had just been
/// saved. What the folder held is packed into a backup first, whose archive is given; absent when
/// the folder held nothing. Nothing changes when the archive holds no world.
Result<std::optional<fs::Path>> Restore(const fs::Path& archive, const fs::Path& folder);

}  // namespace tovimar::vudod::WorldBackups

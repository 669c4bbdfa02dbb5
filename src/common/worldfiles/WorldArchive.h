#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/fs/Paths.h"

// Worlds in zip archives, as both clients read them.

namespace tovimar::common {

/// Whether the file begins with "PK"; false when it cannot be read or is shorter.
bool IsZip(const fs::Path& path);
/// 0 for a missing archive.
std::int64_t GetZipWorldSize(const fs::Path& path);
/// The text of the world's revision file: of the one nearest the archive's root, when there are
/// worlds inside the world. Absent without one, or when the archive cannot be read.
std::optional<std::string> ReadZipRevision(const fs::Path& path);
/// `filter` is ":" and a pattern to find in an entry's path, or a wildcard for the whole path.
bool IsFileExistInZip(const fs::Path& path, std::string_view filter);

struct UnpackReport {
  std::size_t written = 0;
  /// Entries whose names lead out of the folder, links, and entries that could not be read or
  /// written. Each is logged.
  std::size_t skipped = 0;
};

/// Unpacks a world entry by entry into `folder`, leaving out folders and empty files. An archive
/// whose every entry lies in one folder, named by its first folder entry, loses that folder from
/// the names. An entry that cannot be placed is skipped and the others are written, so nothing is
/// rolled back. Fails only when the archive cannot be opened.
Result<UnpackReport> UnpackWorldEntries(const fs::Path& zipPath, const fs::Path& folder);

}  // namespace tovimar::common

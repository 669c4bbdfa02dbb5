#pragma once

#include <cstdint>

#include "engine/core/Result.h"
#include "engine/fs/Paths.h"

namespace tovimar::host {

/// The revision number of a world folder, which every save raises, and the folder's backups.
class WorldRevision {
 public:
  explicit WorldRevision(const fs::Path& worldFolder);

  /// 0 when the folder has no revision file, or one that holds no number.
  std::int64_t GetDiskRevision() const;
  /// Takes the revision on disk as the one being worked on, and gives it.
  std::int64_t Checkout() { return revision_ = GetDiskRevision(); }
  /// Packs the folder into a new archive among the backups, named after the revision that was
  /// checked out, and gives the archive's path. It can be opened like any world archive.
  Result<fs::Path> Backup() const;

 private:
  fs::Path folder_;
  std::int64_t revision_ = 0;
};

}  // namespace tovimar::host

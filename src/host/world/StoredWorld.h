#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"
#include "engine/fs/Paths.h"
#include "host/blocks/RegionFile.h"

namespace tovimar::host {

/// The content of a world's configuration file.
struct WorldConfig {
  static constexpr int kFormat = 1;
  static constexpr BlockPos kDefaultSpawn{19200, kGroundLevel, 19200};

  math::Vec3 position = BottomOf(kDefaultSpawn);
  double facing = 0;

  /// Fails only for a format that is newer than this program's.
  static Result<WorldConfig> Parse(std::string_view text);
  std::string Serialize() const;
};

struct WorldBlocks {
  BlockStore store;
  EntityNodes entities;
};

/// A world on disk that has been opened. An archive stays unpacked for as long as this lives.
struct StoredWorld {
  /// Changes no world, apart from finishing a save that was interrupted.
  static Result<std::unique_ptr<StoredWorld>> Open(const fs::Path& path);
  /// Whether the world would open: its configuration, tag and blocks can be read.
  static Result<> Check(const fs::Path& path);

  StoredWorld() = default;
  StoredWorld(const StoredWorld&) = delete;
  StoredWorld& operator=(const StoredWorld&) = delete;
  ~StoredWorld();

  Result<WorldBlocks> ReadBlocks() const;
  /// Takes each attribute that has changed in the tag file since it was last read.
  Result<> MergeTagFromDisk();

  fs::Path path;
  /// The same as `path`, unless that is an archive.
  fs::Path folder;
  bool isArchive = false;
  bool isReadOnly = false;
  std::int64_t revision = 0;
  WorldConfig config;
  Record info;
  Record infoOnDisk;
};

}  // namespace tovimar::host

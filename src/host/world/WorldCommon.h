#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/fs/Paths.h"

namespace tovimar::host {

struct StoredWorld;

/// The files and the tag of the world that is open: `Use<WorldCommon>()`. With none open, every
/// answer is empty, false or 0.
class WorldCommon {
 public:
  WorldCommon();
  ~WorldCommon();

  /// The same as Game::Start.
  static void OpenWorld(const fs::Path& path);

  /// What was opened, as an absolute path: a folder with a final "/", or an archive.
  std::string GetWorldPath() const;
  /// Where the world's files are, with a final "/". An archive's are unpacked while it is open.
  std::string GetWorldDirectory() const;
  bool IsArchive() const;
  /// A read-only world can be changed but not saved. An archive always is one.
  bool IsReadOnly() const;
  void SetReadOnly(bool readOnly);
  std::int64_t GetRevision() const;
  /// From the tag, else from the name of a downloaded archive.
  std::optional<std::int64_t> GetProjectId() const;
  /// The world's name, and whether it is read-only; for the window's title.
  std::string GetTitle() const;

  Record GetWorldInfo() const;
  Value GetWorldTag(std::string_view name) const { return GetWorldInfo()[name]; }
  /// Nil removes. It is written by the next save, unless that attribute changes on disk first.
  void SetWorldTag(std::string_view name, Value value);
  /// Takes in what has changed in the tag file.
  Result<> LoadWorldTag();

  bool IsModified() const;
  /// Writes the changed blocks, the tag and the player's place as one step, and raises the
  /// revision.
  Result<> SaveWorld();

  /// Another world, or another name, revision or read-only flag.
  Signal<> changed;

 private:
  friend class Game;
  void SetWorld(std::unique_ptr<StoredWorld> world);

  std::unique_ptr<StoredWorld> world_;
};

}  // namespace tovimar::host
